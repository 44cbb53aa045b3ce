/*
 * Provides the TLS certificate and private key for localhost as two PEM files in a data directory.
 * A stored pair is kept as long as it loads, matches and is not about to expire; otherwise a new
 * P-256 key and a self-signed certificate are made in memory and then written out. Failures travel
 * back as false, empty strings or, at the end, empty paths, and smart pointers release most of the
 * OpenSSL objects on every return.
 */
#include "tools/server/Certificate.h"

#include "tools/server/ServerLog.h"
#include "tools/server/Files.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace gameserver {
namespace {

// Takes the OpenSSL free function as a template argument, so each pointer type carries its own
// release call and needs no stored deleter.
template <auto Free>
struct Deleter {
  template <class T>
  void operator()(T* p) const { Free(p); }
};
using X509Ptr = std::unique_ptr<X509, Deleter<X509_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free_all>>;

// About ten years. In seconds this is 3650 * 24 * 3600 = 315360000, which still fits a 32-bit
// long.
constexpr long kValidDays = 3650;

// The certificate is passed as both issuer and subject because it signs itself. Its public key
// must already be set, since the "hash" key identifier is computed from it. X509_add_ext stores a
// copy, so the extension is freed here whether or not adding worked.
bool AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  const bool bOk = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return bOk;
}

std::string ToPem(X509* cert) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) return {};
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  // The data pointer leads into the BIO's own buffer, so the text is copied before the BIO is
  // released.
  return std::string(data, static_cast<std::size_t>(n));
}

// No cipher or passphrase is given, so the PEM text holds the key unencrypted; MakePair therefore
// writes it with mode 0600.
std::string ToPem(EVP_PKEY* key) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) return {};
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(n));
}

// True when both files read, belong together and stay valid for another day.
bool ExistingPairUsable(const CertificatePaths& paths) {
  const auto certPem = ReadWholeFile(paths.Cert);
  const auto keyPem = ReadWholeFile(paths.Key);
  // Neither file exists on a first start, which is normal and gets no warning.
  if (!certPem && !keyPem) return false;
  if (!certPem || !keyPem) {
    ServerLog::Warning("Only one of the certificate and its key exists; making a new pair");
    return false;
  }
  // The BIO reads straight from the string without copying, so certPem has to outlive it; the same
  // goes for keyPem.
  BioPtr certBio(BIO_new_mem_buf(certPem->data(), static_cast<int>(certPem->size())));
  BioPtr keyBio(BIO_new_mem_buf(keyPem->data(), static_cast<int>(keyPem->size())));
  X509Ptr cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
  KeyPtr key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
  if (!cert || !key || X509_check_private_key(cert.get(), key.get()) != 1) {
    ServerLog::Warning("The stored certificate or key cannot be used; making a new pair");
    return false;
  }
  time_t tomorrow = time(nullptr) + 24 * 3600;
  // X509_cmp_time gives -1 when the end date is not later than tomorrow and 0 when it cannot be
  // read; both mean a new pair.
  if (X509_cmp_time(X509_get0_notAfter(cert.get()), &tomorrow) <= 0) {
    ServerLog::Warning("The stored certificate expires; making a new one");
    return false;
  }
  return true;
}

bool MakePair(const CertificatePaths& paths) {
  KeyPtr key(EVP_EC_gen("P-256"));
  X509Ptr cert(X509_new());
  if (!key || !cert) return false;

  X509_set_version(cert.get(), 2);  // v3
  unsigned char serial[16];
  if (RAND_bytes(serial, sizeof serial) != 1) return false;
  // Clearing the top bit turns a first byte of 0xC3 into 0x43, so the number also needs no extra
  // leading zero byte when encoded.
  serial[0] &= 0x7F;  // a positive serial number
  std::unique_ptr<BIGNUM, Deleter<BN_free>> bn(BN_bin2bn(serial, sizeof serial, nullptr));
  if (!bn || !BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert.get()))) return false;

  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);  // tolerate a slightly slow clock
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValidDays * 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());

  // The name belongs to the certificate and must not be freed. Using it as the issuer too is what
  // makes the certificate self-issued.
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Local game server"), -1,
                             -1, 0);
  X509_set_issuer_name(cert.get(), name);

  // Its own trust anchor: marked as a CA so verifiers accept it in the
  // trust store, and limited to serving TLS.
  if (!AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0") ||
      !AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign") ||
      !AddExtension(cert.get(), NID_ext_key_usage, "serverAuth") ||
      !AddExtension(cert.get(), NID_subject_key_identifier, "hash") ||
      !AddExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"))
    return false;
  // Signing comes last because the signature covers all the fields set above; a later change would
  // invalidate it.
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return false;

  const std::string keyPem = ToPem(key.get());
  const std::string certPem = ToPem(cert.get());
  // Both texts must be ready before either file is touched, so a failed conversion leaves the
  // stored files as they were.
  if (keyPem.empty() || certPem.empty()) return false;
  // Key first: a certificate on disk always has its key beside it.
  return WriteFileAtomic(paths.Key, keyPem, 0600) && WriteFileAtomic(paths.Cert, certPem, 0644);
}

}  // namespace

CertificatePaths EnsureCertificate(const std::string& dataDir) {
  CertificatePaths paths{dataDir + "/server.crt", dataDir + "/server.key"};
  if (ExistingPairUsable(paths)) return paths;
  if (!MakePair(paths)) {
    ServerLog::Error("Cannot make the server certificate in " + dataDir);
    // Empty paths are the caller's sign that there is no usable pair.
    return {};
  }
  ServerLog::Info("Made a new self-signed certificate: " + paths.Cert);
  return paths;
}

}  // namespace gameserver
