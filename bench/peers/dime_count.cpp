// Reads a DXF file with dime and prints how many entities its model holds:
// the parsing a peer library does, for timing against varnolith-cli.
#include <dime/Input.h>
#include <dime/Model.h>

#include <cstdio>

namespace {

bool Count(const dimeState*, dimeEntity*, void* entities) {
  ++*static_cast<long*>(entities);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: dime_count FILE\n", stderr);
    return 2;
  }
  dimeInput in;
  dimeModel model;
  if (!in.setFile(argv[1]) || !model.read(&in)) {
    std::fprintf(stderr, "dime_count: cannot read %s\n", argv[1]);
    return 1;
  }
  long entities = 0;
  model.traverseEntities(Count, &entities, false, false, true);
  std::printf("%ld\n", entities);
  return 0;
}
