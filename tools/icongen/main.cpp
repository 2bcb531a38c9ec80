// Draws the launcher icon in every size: icongen OUTPUT_FOLDER
#include <cstdio>
#include <string>

#include "IconGen.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).starts_with("-")) {
    std::fprintf(stderr, "usage: icongen OUTPUT_FOLDER\n");
    return 2;
  }
  std::string error;
  if (!icongen::WriteIcons(argv[1], error)) {
    std::fprintf(stderr, "icongen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
