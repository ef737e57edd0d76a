@echo off
rem Puts StartScreen.ocx where a project needs it and registers it, as administrator:
rem   register.cmd PROJECT
rem PROJECT is the folder that holds Parameter\Program.ini. The 64-bit module (x64\) goes to
rem PROJECT\Bin and the 32-bit one (x86\) to PROJECT\Bin32, each registered with the regsvr32
rem of its bitness; a 32-bit Windows takes the 32-bit module only. The folder above the
rem module's, the project, is where the control finds the companion programs. A runtime
rem loads the module of its own bitness. unregister.cmd PROJECT undoes this.
setlocal
set "here=%~dp0"
if "%~1"=="" (
  echo usage: register.cmd PROJECT   ^(the folder that holds Parameter\Program.ini^)
  exit /b 2
)
set "project=%~f1"
if not exist "%project%\Parameter\Program.ini" (
  echo register.cmd: "%project%" holds no Parameter\Program.ini
  exit /b 2
)
set status=0
set "sys64=%SystemRoot%\System32"
if defined PROCESSOR_ARCHITEW6432 set "sys64=%SystemRoot%\Sysnative"
set "sys32=%SystemRoot%\System32"
if exist "%SystemRoot%\SysWOW64\regsvr32.exe" set "sys32=%SystemRoot%\SysWOW64"
set win64=1
if /i "%PROCESSOR_ARCHITECTURE%%PROCESSOR_ARCHITEW6432%"=="x86" set win64=0
if %win64%==1 call :place x64 Bin "%sys64%"
call :place x86 Bin32 "%sys32%"
if %status%==0 (
  echo StartScreen.ocx registered for "%project%".
) else (
  echo StartScreen.ocx could not be registered for "%project%": run this as administrator.
)
exit /b %status%

rem :place BITNESS-FOLDER PROJECT-FOLDER SYSTEM-FOLDER
:place
if not exist "%here%%~1\StartScreen.ocx" goto :eof
if not exist "%project%\%~2" mkdir "%project%\%~2"
copy /y "%here%%~1\StartScreen.ocx" "%project%\%~2\StartScreen.ocx" >nul
if errorlevel 1 goto failed
"%~3\regsvr32.exe" /s "%project%\%~2\StartScreen.ocx"
if errorlevel 1 goto failed
echo   %~1\StartScreen.ocx: "%project%\%~2\StartScreen.ocx"
goto :eof
:failed
set status=1
goto :eof
