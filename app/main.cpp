/*
 * Hands the command line to CSpyApp::Run and returns its exit code.
 */
#include "app/SpyApp.h"

int main(int argc, char* argv[])
{
    return CSpyApp::Run(argc, argv);
}
