// The library's one port and the two packet exchanges carried over it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tollan {

// Opens and sets up the named device as the library's port; expects none to be open.
// False with errno telling why (see serial::open).
bool openPort(const char* device);
bool portOpen();
// Takes an open descriptor as the port as it is (tests drive exchanges over a socket pair).
void adoptPort(int fd);
// Closes the port and forgets it, also when the close call fails; true when it succeeded.
bool closePort();

// Reads exactly n bytes with at most three read calls.
bool readExact(std::uint8_t* buf, std::size_t n);

// Both exchanges frame the request in place (start byte and checksum) from its length
// byte and body. The read exchange hands reply bytes 2 to D + 1 to dest, only on success.
int readExchange(std::uint8_t* request, std::uint8_t* dest, std::size_t d);
int writeExchange(std::uint8_t* request);

}  // namespace tollan
