' Makes the control as an unattended script does, by its program name, and lets it go: with
' no site it must neither wait on the user nor do any work, so the script runs to its end.
' The first line names the script host's processor, so that the caller knows which bitness
' made the control.
Set shell = CreateObject("WScript.Shell")
WScript.Echo "script on " & shell.Environment("PROCESS")("PROCESSOR_ARCHITECTURE")
Set control = CreateObject("StartScreen.StartScreen")
WScript.Echo "created: " & TypeName(control)
Set control = Nothing
WScript.Echo "released"
