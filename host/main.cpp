// TIRN6_TIRN8 Editor: the editor as a program of its own.

#include "host/StandaloneMain.h"

int main(int argc, char** argv)
{
    return standalone::runStandalone(argc, argv);
}
