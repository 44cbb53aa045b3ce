/*
 * Generates a P-256 key and a certificate signed with it, both owned by one TestCert.
 * MakeSelfSignedCert fills in the fields, adds extensions through AddExtension, then signs. An
 * early return frees whatever was already made, through the destructor.
 */
#include "tests/engine/net/TestCert.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace engine::test {

TestCert::~TestCert() {
  X509_free(Cert);
  EVP_PKEY_free(Key);
}

bool TestCert::WritePem(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  const bool bOk = PEM_write_X509(f, Cert) == 1;
  // Closing comes first so the file is closed even after a failed write, and a failed final flush
  // also returns false.
  return std::fclose(f) == 0 && bOk;
}

namespace {
bool AddExtension(X509* cert, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is both issuer and subject; "hash" digests its public key, so that must be set
  // beforehand.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!ext) return false;
  // The certificate stores a copy, so ext is freed either way.
  const bool bOk = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return bOk;
}
}  // namespace

std::unique_ptr<TestCert> MakeSelfSignedCert(const std::string& commonName, const std::string& altNames) {
  auto out = std::make_unique<TestCert>();
  out->Key = EVP_EC_gen("P-256");
  out->Cert = X509_new();
  if (!out->Key || !out->Cert) return nullptr;
  X509* cert = out->Cert;
  unsigned char serial[8];
  RAND_bytes(serial, sizeof serial);
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
  BN_free(bn);
  // Versions count from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(cert, 2);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, out->Key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                             -1, -1, 0);
  X509_set_issuer_name(cert, name);
  if (!AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE") ||
      !AddExtension(cert, NID_subject_key_identifier, "hash") ||
      !AddExtension(cert, NID_subject_alt_name, altNames))
    return nullptr;
  // The signature covers every field above, so later changes would invalidate it.
  if (X509_sign(cert, out->Key, EVP_sha256()) == 0) return nullptr;
  return out;
}

}  // namespace engine::test
