#pragma once

// Runs snipmark-convert with its command line; returns the exit status.
int RunCommandLine(int argc, char** argv);
