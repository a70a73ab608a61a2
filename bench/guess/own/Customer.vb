Imports System
Imports System.Collections.Generic
Imports System.Linq

Namespace Shop
    ''' <summary>A customer and the orders they placed.</summary>
    Public Class Customer
        Private ReadOnly _orders As New List(Of Order)()

        Public Property Name As String
        Public Property Email As String

        Public Sub New(name As String, email As String)
            Me.Name = name
            Me.Email = email
        End Sub

        Public ReadOnly Property Orders As IReadOnlyList(Of Order)
            Get
                Return _orders
            End Get
        End Property

        Public Sub PlaceOrder(order As Order)
            If order Is Nothing Then
                Throw New ArgumentNullException(NameOf(order))
            End If
            _orders.Add(order)
        End Sub

        Public Function TotalSpent() As Decimal
            Return _orders.Where(Function(o) o.IsPaid).Sum(Function(o) o.Total)
        End Function

        Public Overrides Function ToString() As String
            Return String.Format("{0} <{1}>", Name, Email)
        End Function
    End Class

    Public Module Program
        Sub Main(args As String())
            Dim customer As New Customer("Ann", "ann@example.org")
            For Each arg As String In args
                Dim amount As Decimal
                If Decimal.TryParse(arg, amount) Then
                    customer.PlaceOrder(New Order With {.Total = amount, .IsPaid = True})
                Else
                    Console.WriteLine("Not an amount: " & arg)
                End If
            Next
            Select Case customer.Orders.Count
                Case 0
                    Console.WriteLine("No orders")
                Case 1 To 9
                    Console.WriteLine("A few orders")
                Case Else
                    Console.WriteLine("Many orders")
            End Select
            Try
                Console.WriteLine(customer.TotalSpent())
            Catch ex As InvalidOperationException
                Console.Error.WriteLine(ex.Message)
            Finally
                Console.WriteLine("Done")
            End Try
        End Sub
    End Module
End Namespace
