@echo off
rem Undoes register.cmd, as administrator:
rem   unregister.cmd PROJECT
rem Each module that register.cmd put into the project (PROJECT\Bin\StartScreen.ocx, 64-bit,
rem and PROJECT\Bin32\StartScreen.ocx, 32-bit) is unregistered with the regsvr32 of its
rem bitness and deleted; PROJECT\Bin32 goes too when nothing else is in it. The project's
rem own Bin folder stays.
setlocal
if "%~1"=="" (
  echo usage: unregister.cmd PROJECT   ^(the folder register.cmd was given^)
  exit /b 2
)
set "project=%~f1"
set status=0
set "sys64=%SystemRoot%\System32"
if defined PROCESSOR_ARCHITEW6432 set "sys64=%SystemRoot%\Sysnative"
set "sys32=%SystemRoot%\System32"
if exist "%SystemRoot%\SysWOW64\regsvr32.exe" set "sys32=%SystemRoot%\SysWOW64"
set win64=1
if /i "%PROCESSOR_ARCHITECTURE%%PROCESSOR_ARCHITEW6432%"=="x86" set win64=0
if %win64%==1 call :remove Bin "%sys64%"
call :remove Bin32 "%sys32%"
if exist "%project%\Bin32\" rd "%project%\Bin32" 2>nul
if %status%==0 (
  echo StartScreen.ocx unregistered for "%project%".
) else (
  echo StartScreen.ocx could not be unregistered for "%project%": run this as administrator.
)
exit /b %status%

rem :remove PROJECT-FOLDER SYSTEM-FOLDER
:remove
if not exist "%project%\%~1\StartScreen.ocx" goto :eof
"%~2\regsvr32.exe" /s /u "%project%\%~1\StartScreen.ocx"
if errorlevel 1 goto failed
del /f "%project%\%~1\StartScreen.ocx"
if exist "%project%\%~1\StartScreen.ocx" goto failed
goto :eof
:failed
set status=1
goto :eof
