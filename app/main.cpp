// tavrano: the cross-analysis client of the retail chain.
#include "app/Tavrano.h"

int main(int argc, char** argv)
{
    return Tavrano::runProgram(argc, argv);
}
