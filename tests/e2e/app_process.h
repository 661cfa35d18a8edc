// Runs the built arcade-four binary as a child process and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct AppRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
    long peakRssKb = 0;  // the most memory the run held at once
};

// Runs arcade-four with the arguments; kills it after `timeoutSeconds`.
AppRun RunApp(const std::vector<std::string>& args, int timeoutSeconds = 120);
// Runs any program (found on PATH when the name has no slash), in `workingFolder` when given.
AppRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& workingFolder = "", int timeoutSeconds = 120);

std::string ReadTextFile(const std::string& path);
