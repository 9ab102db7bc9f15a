/*
 * Makes a throwaway certificate authority and server certificate, starts a Python child process
 * with them and talks to it over two pipes, one line of JSON per command and one line back. The
 * child's first line names its two ports, from which the service addresses are built. A test
 * scripts replies for paths, runs the code under test and then reads back the requests the child
 * saw. The steps build on each other: the folder must exist before the certificates are written,
 * and the certificates before the child starts.
 */
#pragma once

// A scripted HTTPS service on 127.0.0.1 for the portal tests, under a test
// certificate authority that the test makes and the HTTP client is told to
// trust (BRINDLEX_CA_BUNDLE); the same routes answer plain HTTP on a port
// of their own.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace portal::test {

// A folder of its own under the temporary folder, removed at the end.
class CTempFolder {
public:
  // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer;
  // afterwards pattern holds the real folder name.
  CTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "portal-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path = pattern;
  }
  ~CTempFolder() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

// A CA and a server certificate for 127.0.0.1 and localhost, as PEM files.
class CTestCa {
public:
  // The authority comes first because its name and key go into the server certificate. The null
  // issuer makes it self-signed.
  explicit CTestCa(const std::string& folder)
      : caFile(folder + "/ca.pem"), certFile(folder + "/server.pem"), keyFile(folder + "/server.key") {
    EVP_PKEY* caKey = EVP_EC_gen("P-256");
    EVP_PKEY* serverKey = EVP_EC_gen("P-256");
    X509* ca = makeCert(caKey, nullptr, caKey, "Brindlex Test CA", true, 1);
    X509* server = makeCert(serverKey, ca, caKey, "127.0.0.1", false, 2);
    writeCert(caFile, ca);
    writeCert(certFile, server);
    // The null cipher leaves the key unencrypted, so it can be loaded without a passphrase.
    FILE* out = std::fopen(keyFile.c_str(), "w");
    PEM_write_PrivateKey(out, serverKey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(server);
    X509_free(ca);
    EVP_PKEY_free(serverKey);
    EVP_PKEY_free(caKey);
  }

  std::string caFile, certFile, keyFile;

private:
  static void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Without an issuer the certificate stands as its own issuer, as for the self-signed
    // authority.
    X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
  }
  static X509* makeCert(EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, const char* name, bool isCa, long serial) {
    X509* cert = X509_new();
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Offsets in seconds from now: valid from an hour ago until a day ahead, so the start never
    // lies just after the client's check.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : subject);
    if (isCa) {
      addExtension(cert, issuer, NID_basic_constraints, "critical,CA:TRUE");
      addExtension(cert, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
      // The client matches the host in the address against these names, and an address written as
      // a number needs an IP entry, not a DNS one.
      addExtension(cert, issuer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
      addExtension(cert, issuer, NID_ext_key_usage, "serverAuth");
    }
    // Signing comes last, as the signature covers all the fields and extensions set above.
    X509_sign(cert, issuerKey, EVP_sha256());
    return cert;
  }
  static void writeCert(const std::string& file, X509* cert) {
    FILE* out = std::fopen(file.c_str(), "w");
    PEM_write_X509(out, cert);
    std::fclose(out);
  }
};

// One request as the service saw it; path still holds the query string.
struct SRequest {
  std::string method, path, body;
  std::vector<std::pair<std::string, std::string>> headers;
  // Names compare without regard to case and the first match wins. A missing header gives an empty
  // string, just like an empty one.
  std::string header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
      if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return {};
  }
};

class CFakeService {
public:
  CFakeService() : ca(folder.path) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child must not keep the write end of its own input, or it would never see the end of
    // input when the test closes its side.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string python = PORTAL_TEST_PYTHON, script = PORTAL_TEST_SERVICE;
    char* argv[] = {python.data(), script.data(), ca.certFile.data(), ca.keyFile.data(), nullptr};
    // A failed start shows up below: with no child there is no writer left on the pipe, so
    // readLine returns an empty line and the PORT check throws.
    if (posix_spawn(&pid, python.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    toServer = in[1];
    fromServer = out[0];
    std::string line = readLine();
    if (line.rfind("PORT ", 0) != 0) throw std::runtime_error("fake service did not start: " + line);
    // For "PORT 4431 8080" the first stoi reads 4431 and sets second to 4; the rest from index 9
    // is " 8080", whose leading space stoi skips.
    size_t second = 0;
    port = std::stoi(line.substr(5), &second);
    plainPort = std::stoi(line.substr(5 + second));
    ::setenv("BRINDLEX_CA_BUNDLE", ca.caFile.c_str(), 1);
    // A proxy setting could send the client's requests elsewhere instead of straight to 127.0.0.1.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
  }
  ~CFakeService() {
    ::close(toServer);
    // Waiting reaps the child. The members are destroyed after this body, so the folder with the
    // key files goes only once the child has ended.
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    ::close(fromServer);
    ::unsetenv("BRINDLEX_CA_BUNDLE");
  }

  // "https://127.0.0.1:<port>" + path
  std::string url(const std::string& path = "") const { return "https://127.0.0.1:" + std::to_string(port) + path; }
  // "http://127.0.0.1:<plain port>" + path
  std::string plainUrl(const std::string& path = "") const {
    return "http://127.0.0.1:" + std::to_string(plainPort) + path;
  }

  // A single reply is wrapped into a list of one, so the service gets a list for a path either
  // way.
  void script(const std::string& path, const nlohmann::json& replies) {
    nlohmann::json routes;
    routes[path] = replies.is_array() ? replies : nlohmann::json::array({replies});
    command({{"op", "script"}, {"routes", routes}});
  }
  // The body's bytes travel as Latin-1 text, so any bytes can be served.
  static nlohmann::json reply(int status, const std::string& body, nlohmann::json headers = nlohmann::json::object()) {
    // JSON text must be UTF-8, so each byte from 0x80 up becomes two: 0xE9 turns into 0xC3 0xA9.
    std::string text;
    for (unsigned char c : body) {
      if (c < 0x80) {
        text += static_cast<char>(c);
      } else {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return {{"status", status}, {"body", text}, {"headers", headers}};
  }
  // An empty line from readLine makes the parse throw, so a silent service is not taken for one
  // without requests.
  std::vector<SRequest> requests() {
    std::vector<SRequest> all;
    for (const auto& item : nlohmann::json::parse(command({{"op", "requests"}}))) {
      SRequest request{item["method"], item["path"], bytesOf(item["body"]), {}};
      for (const auto& header : item["headers"]) request.headers.emplace_back(header[0], header[1]);
      all.push_back(request);
    }
    return all;
  }
  // The requests to a path (query ignored).
  std::vector<SRequest> requestsTo(const std::string& path) {
    std::vector<SRequest> found;
    for (const SRequest& request : requests()) {
      // Without a '?' find gives npos and substr keeps the whole path.
      if (request.path.substr(0, request.path.find('?')) == path) found.push_back(request);
    }
    return found;
  }
  void clear() { command({{"op", "clear"}}); }

  // Declared before ca, which writes its files into this folder while it is constructed.
  CTempFolder folder;
  CTestCa ca;
  int port = 0;
  int plainPort = 0;

private:
  // The Latin-1 text of a request body back to its bytes.
  static std::string bytesOf(const std::string& text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      // The reverse of reply: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9. Two bytes are enough, as
      // Latin-1 ends at 0xFF.
      if (c >= 0xC0 && i + 1 < text.size()) {
        bytes += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
      } else {
        bytes += static_cast<char>(c);
      }
    }
    return bytes;
  }
  // Each command is paired with one answer line, read here even when the caller ignores it;
  // otherwise the next command would get the wrong answer. dump escapes line breaks inside
  // strings, so a command stays on one line.
  std::string command(const nlohmann::json& json) {
    std::string line = json.dump() + "\n";
    if (::write(toServer, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      throw std::runtime_error("fake service gone");
    }
    return readLine();
  }
  // One line, waiting at most 60 s for it (the first comes from a starting server).
  std::string readLine() {
    // Set once for the whole line, so output arriving in pieces does not extend the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pending.find('\n') == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd wait{fromServer, POLLIN, 0};
      // Timeout, poll error and end of output all come back as an empty line, which callers must
      // tell from a real answer.
      if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) return {};
      char buffer[65536];
      ssize_t n = ::read(fromServer, buffer, sizeof buffer);
      if (n <= 0) return {};
      pending.append(buffer, static_cast<size_t>(n));
    }
    size_t end = pending.find('\n');
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    return line;
  }

  pid_t pid = -1;
  int toServer = -1, fromServer = -1;
  // Bytes read past a line's end stay here for the next readLine.
  std::string pending;
};

} // namespace portal::test
