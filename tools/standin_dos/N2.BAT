@echo off
rem The DOS stand-in as a simulator that a batch file starts, as many
rem players start theirs: the parameters passed on.
STANDIN.EXE %1 %2 %3 %4 %5 %6 %7 %8 %9
