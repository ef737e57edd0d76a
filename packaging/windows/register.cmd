@echo off
rem Registers StartScreen.ocx for the visualization runtime, as administrator: the 64-bit
rem module (x64\) with the 64-bit regsvr32 and the 32-bit module (x86\) with the 32-bit one,
rem each where this Windows has it. The runtime loads the module of its own bitness.
setlocal
set "here=%~dp0"
set status=0
set "sys64=%SystemRoot%\System32"
if defined PROCESSOR_ARCHITEW6432 set "sys64=%SystemRoot%\Sysnative"
set "sys32=%SystemRoot%\System32"
if exist "%SystemRoot%\SysWOW64\regsvr32.exe" set "sys32=%SystemRoot%\SysWOW64"
set win64=1
if /i "%PROCESSOR_ARCHITECTURE%%PROCESSOR_ARCHITEW6432%"=="x86" set win64=0
if %win64%==1 if exist "%here%x64\StartScreen.ocx" (
  "%sys64%\regsvr32.exe" /s "%here%x64\StartScreen.ocx"
  if errorlevel 1 set status=1
)
if exist "%here%x86\StartScreen.ocx" (
  "%sys32%\regsvr32.exe" /s "%here%x86\StartScreen.ocx"
  if errorlevel 1 set status=1
)
if %status%==0 (
  echo StartScreen.ocx registered.
) else (
  echo StartScreen.ocx could not be registered: run this as administrator.
)
exit /b %status%
