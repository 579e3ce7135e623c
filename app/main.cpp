// VYN: player profiles and game records for the GP2X Wiz.
#include "app/program.h"

int main(int argc, char** argv)
{
    return runProgram(argc, argv);
}
