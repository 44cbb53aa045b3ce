#pragma once
// Self-signed certificates made on the spot, for loopback TLS servers.
#include <memory>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

namespace engine::test {

struct TestCert {
  EVP_PKEY* Key = nullptr;
  X509* Cert = nullptr;
  TestCert() = default;
  ~TestCert();
  TestCert(const TestCert&) = delete;
  TestCert& operator=(const TestCert&) = delete;
  // Writes the certificate (not the key) as PEM.
  bool WritePem(const std::string& path) const;
};

// A P-256 key and a self-signed CA certificate for `altNames`
// (OpenSSL form, e.g. "IP:127.0.0.1,DNS:localhost"). Null on failure.
std::unique_ptr<TestCert> MakeSelfSignedCert(const std::string& commonName, const std::string& altNames);

}  // namespace engine::test
