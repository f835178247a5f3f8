/*
 * Hands the command line to Dispatch and its status to EndProcess.
 */
#include "cmd/dispatch.h"
#include "cmd/process_end.h"

int main(int argc, char** argv)
{
    EndProcess(Dispatch(argc, argv));
}
