// Checks the scenarios of a dat folder: the scenario list and every scenario
// it names. Prints each problem as the data-file error report does and exits
// with 1 when there is any.
//   ostravo_scencheck <dat folder>

#include <cstdio>

#include "tools/scencheck/scencheck.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <dat folder>\n", argv[0]);
    return 2;
  }
  const std::vector<scencheck::Problem> problems = scencheck::CheckDataFolder(argv[1]);
  for (const scencheck::Problem& problem : problems) {
    for (const std::string& line : scencheck::FormatProblem(problem)) std::printf("%s\n", line.c_str());
  }
  std::printf("%zu problem(s) in the scenarios of %s\n", problems.size(), argv[1]);
  return problems.empty() ? 0 : 1;
}
