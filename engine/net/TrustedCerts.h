#pragma once
// Extra CA certificates trusted on top of the system's own, for servers with
// a certificate of their own making (the stand-in game server). They are
// added to the store libcurl has already filled from the system bundle, so
// the public CAs keep working.
#include <string>
#include <vector>

struct x509_st;

namespace engine::detail {

class TrustedCerts {
 public:
  // Reads every PEM certificate of `pemFile`; logs and holds none on failure.
  explicit TrustedCerts(const std::string& pemFile);
  ~TrustedCerts();
  TrustedCerts(const TrustedCerts&) = delete;
  TrustedCerts& operator=(const TrustedCerts&) = delete;

  bool Empty() const { return Certs_.empty(); }
  // Adds the certificates to an OpenSSL SSL_CTX's store.
  void AddTo(void* sslCtx) const;

 private:
  std::vector<x509_st*> Certs_;
};

}  // namespace engine::detail
