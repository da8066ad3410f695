// Serial port numbers to device paths.
#pragma once

#include <cstdint>
#include <string>

namespace qyl::bus {

// Device path of port number n (1-based): entry n of the colon-separated list in the environment
// variable QYLMSBUS_PORTS when it is set; otherwise entry n of the existing /dev/ttyUSB*, then
// /dev/ttyACM*, then /dev/ttyS* that have a driver, each group in number order. Empty past the end.
std::string PortPathForNumber(uint32_t number);

// The path a port setting names: a non-empty name as it stands ("COMn" counts as port number n),
// else the path of the port number.
std::string PortPathFor(const std::string& name, uint32_t number);

}  // namespace qyl::bus
