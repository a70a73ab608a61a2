Attribute VB_Name = "Inventory"
' Keeps the stock list of the shop in a collection of items.
Option Explicit

Private Type StockItem
    Name As String
    Count As Long
    Price As Currency
End Type

Private m_items() As StockItem
Private m_nItems As Integer

Public Sub AddItem(ByVal strName As String, ByVal nCount As Long, ByVal cPrice As Currency)
    Dim i As Integer
    For i = 0 To m_nItems - 1
        If m_items(i).Name = strName Then
            m_items(i).Count = m_items(i).Count + nCount
            Exit Sub
        End If
    Next i
    ReDim Preserve m_items(m_nItems)
    m_items(m_nItems).Name = strName
    m_items(m_nItems).Count = nCount
    m_items(m_nItems).Price = cPrice
    m_nItems = m_nItems + 1
End Sub

Public Function TotalValue() As Currency
    Dim i As Integer
    Dim total As Currency
    total = 0
    For i = 0 To m_nItems - 1
        total = total + m_items(i).Count * m_items(i).Price
    Next
    TotalValue = total
End Function

Public Function FindItem(strName As String) As Integer
    Dim i As Integer
    FindItem = -1
    For i = 0 To m_nItems - 1
        If StrComp(m_items(i).Name, strName, vbTextCompare) = 0 Then
            FindItem = i
            Exit Function
        End If
    Next
End Function

Private Sub Form_Load()
    On Error GoTo Failed
    Open App.Path & "\stock.txt" For Input As #1
    Do While Not EOF(1)
        Line Input #1, strLine
        Call ParseLine(strLine)
    Loop
    Close #1
    Exit Sub
Failed:
    MsgBox "Cannot read the stock file: " & Err.Description, vbExclamation, "Inventory"
End Sub

Private Sub cmdSave_Click()
    Dim nFile As Integer
    nFile = FreeFile
    Open App.Path & "\stock.txt" For Output As #nFile
    Dim i As Integer
    For i = 0 To m_nItems - 1
        Print #nFile, m_items(i).Name; vbTab; m_items(i).Count; vbTab; m_items(i).Price
    Next i
    Close #nFile
    lblStatus.Caption = "Saved " & CStr(m_nItems) & " items"
End Sub
