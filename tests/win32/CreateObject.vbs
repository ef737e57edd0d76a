' Makes the control as an unattended script does, by its program name, and lets it go: with
' no site it must neither wait on the user nor do any work, so the script runs to its end.
Set control = CreateObject("StartScreen.StartScreen")
WScript.Echo "created: " & TypeName(control)
Set control = Nothing
WScript.Echo "released"
