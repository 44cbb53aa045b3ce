#include "engine/net/TrustedCerts.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "engine/core/Log.h"

namespace engine::detail {
namespace {
constexpr std::string_view kCannotRead = "HTTP client cannot read the trusted certificate file ";
constexpr std::string_view kNoCert = "HTTP client found no certificate in the trusted certificate file ";
}  // namespace

TrustedCerts::TrustedCerts(const std::string& pemFile) {
  BIO* bio = BIO_new_file(pemFile.c_str(), "r");
  if (!bio) {
    ERR_clear_error();
    Log::Error(std::string(kCannotRead) + pemFile);
    return;
  }
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) Certs_.push_back(cert);
  ERR_clear_error();  // the read that ends the loop leaves an error behind
  BIO_free(bio);
  if (Certs_.empty()) Log::Error(std::string(kNoCert) + pemFile);
}

TrustedCerts::~TrustedCerts() {
  for (X509* cert : Certs_) X509_free(cert);
}

void TrustedCerts::AddTo(void* sslCtx) const {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
  if (!store) return;
  // A certificate already in the store is not an error worth reporting.
  for (X509* cert : Certs_) X509_STORE_add_cert(store, cert);
  ERR_clear_error();
}

}  // namespace engine::detail
