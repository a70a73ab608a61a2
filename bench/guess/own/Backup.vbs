' Copies the documents folder to the backup drive, newest files only.
Option Explicit

Dim fso, shell, source, target, logFile
Set fso = CreateObject("Scripting.FileSystemObject")
Set shell = WScript.CreateObject("WScript.Shell")

source = shell.ExpandEnvironmentStrings("%USERPROFILE%") & "\Documents"
target = "E:\Backup\Documents"

If Not fso.FolderExists(target) Then
    fso.CreateFolder target
End If

Set logFile = fso.OpenTextFile(target & "\backup.log", 8, True)
CopyNewer fso.GetFolder(source), target
logFile.Close

Sub CopyNewer(folder, destination)
    Dim file, subFolder, destFile
    For Each file In folder.Files
        destFile = destination & "\" & file.Name
        If Not fso.FileExists(destFile) Then
            file.Copy destFile
            logFile.WriteLine Now & " new " & file.Path
        ElseIf file.DateLastModified > fso.GetFile(destFile).DateLastModified Then
            file.Copy destFile, True
            logFile.WriteLine Now & " updated " & file.Path
        End If
    Next
    For Each subFolder In folder.SubFolders
        If Not fso.FolderExists(destination & "\" & subFolder.Name) Then
            fso.CreateFolder destination & "\" & subFolder.Name
        End If
        CopyNewer subFolder, destination & "\" & subFolder.Name
    Next
End Sub

Function Plural(n, word)
    If n = 1 Then
        Plural = n & " " & word
    Else
        Plural = n & " " & word & "s"
    End If
End Function

WScript.Echo "Backup finished: " & Plural(fso.GetFolder(target).Files.Count, "file")
