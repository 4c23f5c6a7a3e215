// Checking a directory typed into the setup window: whether the system can
// hold it at all, and, asking first, creating what is missing of it.
#pragma once

#include <string>
#include <string_view>

namespace varnolith {

// The questions a check asks. The setup window shows them as message boxes
// titled with the product name; a test answers them itself.
class PathQuestions {
 public:
  virtual ~PathQuestions() = default;
  virtual void Tell(const std::string& text) = 0;      // OK only
  virtual bool AskYesNo(const std::string& text) = 0;  // warning; true for Yes
};

enum class PathState {
  Exists = 0,        // every directory of the path is there
  Missing = 2,       // a part of it is not, or could not be created, or was declined
  DriveInvalid = 3,  // a Windows drive letter, which names nothing here
};

struct CheckedPath {
  std::string Text;  // the path as given, with exactly one final separator
  PathState State = PathState::Exists;
};

// Walks `text` from its root: each directory of it that does not exist
// (names compared without regard to case) is offered for creation, one
// question each, the whole path shown; No ends the walk. Without
// `questions` nothing is asked and the walk ends at the first missing part.
// A drive letter ("X:\...") is refused with "Drive X: Invalid!": paths here
// are absolute from "/" or relative to the working directory.
CheckedPath CheckPath(std::string_view text, PathQuestions* questions);

}  // namespace varnolith
