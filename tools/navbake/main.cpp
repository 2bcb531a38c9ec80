// Bakes the navigation of every scene in the build list beside its scene file: navbake ASSETS_FOLDER
#include <cstdio>
#include <string>

#include "NavBakeTool.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).starts_with("-")) {
    std::fprintf(stderr, "usage: navbake ASSETS_FOLDER\n  e.g. navbake assets\n");
    return 2;
  }
  rescue::Log::SetMinimumLevel(rescue::LogLevel::Warning);
  auto written = navbake::BakeAll(argv[1]);
  if (!written.ok()) {
    std::fprintf(stderr, "navbake: %s\n", written.error().c_str());
    return 1;
  }
  for (const auto& file : written.value().baked) std::printf("%s\n", file.c_str());
  for (const auto& file : written.value().removed) std::printf("removed %s\n", file.c_str());
  return 0;
}
