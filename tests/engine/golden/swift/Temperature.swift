import Foundation

/// A temperature in degrees Celsius.
struct Temperature: CustomStringConvertible {
    var celsius: Double

    var fahrenheit: Double {
        return celsius * 9 / 5 + 32
    }

    var description: String {
        "\(celsius) °C" // with the unit
    }
}

let readings = [21.5, 19.0, 23.25].map { Temperature(celsius: $0) }
if let warmest = readings.max(by: { $0.celsius < $1.celsius }) {
    print("warmest: \(warmest), \(Int(warmest.fahrenheit)) °F")
} else {
    print("no readings", nil as Int?)
}
