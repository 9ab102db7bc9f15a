/*
 * Runs one DNS query and turns the A and MX records of its answer section into SDnsRecord entries.
 * runDnsQuery copies the current function out of the seam and calls the copy with the seam's lock
 * already released, so a slow query does not hold up a swap. An empty function leads to
 * systemDnsQuery, which sets up and closes a resolver state of its own for each call.
 */
#include "veko/net/win32/DnsQuery.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netinet/in.h>
#include <resolv.h>

#include "veko/net/win32/TSeam.h"

namespace veko::net::win32 {

namespace {

TSeam<DnsQueryFunction>& dnsQuerySeam() {
  static TSeam<DnsQueryFunction> s;
  return s;
}

// Answers are bounded by the largest DNS message over TCP.
constexpr int AnswerCapacity = 65536;

} // namespace

int systemDnsQuery(const std::string& name, uint16_t type, std::vector<SDnsRecord>& answers) {
  struct __res_state state {};
  if (res_ninit(&state) != 0) return -1;
  std::vector<unsigned char> answer(AnswerCapacity);
  int length = res_nquery(&state, name.c_str(), ns_c_in, type, answer.data(), AnswerCapacity);
  int status = 0;
  ns_msg message;
  if (length < 0) {
    // A failed query may leave res_h_errno at 0, which a caller would read as success, so -1 takes
    // its place.
    status = state.res_h_errno != 0 ? state.res_h_errno : -1;
  } else if (ns_initparse(answer.data(), length, &message) != 0) {
    status = -1;
  } else {
    int count = ns_msg_count(message, ns_s_an);
    for (int i = 0; i < count; ++i) {
      ns_rr record;
      if (ns_parserr(&message, ns_s_an, i, &record) != 0) break;
      SDnsRecord entry;
      entry.type = ns_rr_type(record);
      const unsigned char* data = ns_rr_rdata(record);
      uint16_t dataLength = ns_rr_rdlen(record);
      if (entry.type == DnsTypeA) {
        if (dataLength != 4) continue;
        // ns_get32 reads network order into a host integer: the bytes 10, 0, 0, 1 become
        // 0x0A000001.
        entry.address = ns_get32(data);
      } else if (entry.type == DnsTypeMX) {
        // Two bytes of preference and at least one of name; the root name alone is a single zero
        // byte.
        if (dataLength < 3) continue;
        entry.preference = static_cast<uint16_t>(ns_get16(data));
        char host[NS_MAXDNAME];
        // The name may be compressed into pointers to earlier parts of the message, so expanding
        // it needs the bounds of the whole message. If that fails, the record is still added, with
        // an empty exchange.
        if (dn_expand(ns_msg_base(message), ns_msg_end(message), data + 2, host, sizeof host) >= 0) {
          entry.exchange = host;
        }
      } else {
        continue;
      }
      answers.push_back(std::move(entry));
    }
  }
  res_nclose(&state);
  return status;
}

int runDnsQuery(const std::string& name, uint16_t type, std::vector<SDnsRecord>& answers) {
  DnsQueryFunction function = dnsQuerySeam().get();
  return function ? function(name, type, answers) : systemDnsQuery(name, type, answers);
}

DnsQueryFunction setDnsQueryFunction(DnsQueryFunction function) {
  return dnsQuerySeam().swap(std::move(function));
}

} // namespace veko::net::win32
