#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace veko::net::win32 {

// One record of a DNS answer section: an A record's address (host order),
// or an MX record's preference and exchange name.
struct SDnsRecord {
  uint16_t type = 0;
  uint32_t address = 0;
  uint16_t preference = 0;
  std::string exchange;
};

inline constexpr uint16_t DnsTypeA = 1;
inline constexpr uint16_t DnsTypeMX = 15;

// Linux stand-in for DnsQuery_W: 0 and the answer records, or a non-zero
// status. The system form uses res_nquery and ns_initparse/ns_parserr; tests
// put a function of their own in its place.
using DnsQueryFunction = std::function<int(const std::string& name, uint16_t type, std::vector<SDnsRecord>& answers)>;

int runDnsQuery(const std::string& name, uint16_t type, std::vector<SDnsRecord>& answers);
// Replaces the query function; an empty function restores the system one.
// Returns the one it replaced.
DnsQueryFunction setDnsQueryFunction(DnsQueryFunction function);
int systemDnsQuery(const std::string& name, uint16_t type, std::vector<SDnsRecord>& answers);

} // namespace veko::net::win32
