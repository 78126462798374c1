/*
 * Encrypts chosen text fields inside JSON with libsodium's secretbox, using a key that a
 * replaceable provider supplies. cargarClave, or a provider set by hand, has to come first: until
 * then cifrar throws and descifrar returns nothing. The JSON functions walk the tree, build a copy
 * and pass each secret text to the single-text functions. A prefix marks text already encrypted,
 * so both directions can tell what still needs work.
 */
#include "core/offline/cifrado_local.h"

#include "marco/json/json.h"
#include "marco/plataforma/almacen_seguro.h"

#include <QDebug>
#include <sodium.h>

namespace nuvra {

namespace {

CifradoLocal::ProveedorClave& proveedor() {
    static CifradoLocal::ProveedorClave p;
    return p;
}

const QString& prefijo() {
    static const QString p = QStringLiteral("nuvra-cifrado:v1:");
    return p;
}

// sodium_init returns 0 the first time, 1 if it was already initialized and -1 on failure, hence
// `>= 0`. The static keeps the result, so a failure is not retried.
bool iniciarSodium() {
    static const bool listo = sodium_init() >= 0;
    return listo;
}

// Asks the provider each time, so a new provider takes effect at once. A key of another size
// counts as none, because secretbox reads a fixed number of bytes from the pointer whatever the
// array holds.
std::optional<QByteArray> clave() {
    if (!proveedor() || !iniciarSodium()) return std::nullopt;
    auto c = proveedor()();
    if (!c || c->size() != static_cast<qsizetype>(crypto_secretbox_KEYBYTES)) return std::nullopt;
    return c;
}

bool esCampoSecreto(const std::string& nombre) {
    for (const auto& c : CifradoLocal::camposSecretos()) {
        if (nombre == c.toStdString()) return true;
    }
    return false;
}

// Copies the tree and replaces only strings under a secret name. A secret name that holds an
// object or array is walked like the rest, and other values are copied unchanged. If `enSecreto`
// throws, the unfinished copy is discarded and the input stays as it was.
template <class F> Json transformar(const Json& valor, F&& enSecreto) {
    if (valor.is_object()) {
        Json copia = Json::object();
        for (auto it = valor.begin(); it != valor.end(); ++it) {
            if (esCampoSecreto(it.key()) && it.value().is_string()) {
                copia[it.key()] = enSecreto(json::textoDe(it.value()));
            } else {
                copia[it.key()] = transformar(it.value(), enSecreto);
            }
        }
        return copia;
    }
    if (valor.is_array()) {
        Json copia = Json::array();
        for (const auto& v : valor)
            copia.push_back(transformar(v, enSecreto));
        return copia;
    }
    return valor;
}

} // namespace

void CifradoLocal::ponerProveedorClave(ProveedorClave p) {
    proveedor() = std::move(p);
}

QCoro::Task<> CifradoLocal::cargarClave(AlmacenSeguro& almacen) {
    if (!iniciarSodium()) co_return;
    std::optional<QByteArray> leida;
    try {
        auto tarea = almacen.leer(claveAlmacen);
        const auto guardada = co_await std::move(tarea);
        if (guardada) {
            const QByteArray bytes = QByteArray::fromBase64(guardada->toLatin1());
            if (bytes.size() == static_cast<qsizetype>(crypto_secretbox_KEYBYTES)) leida = bytes;
        }
        // Covers both a first run and a stored value that does not decode to the right length.
        // Text encrypted with an earlier key does not open with the new one.
        if (!leida) {
            QByteArray nueva(static_cast<qsizetype>(crypto_secretbox_KEYBYTES), Qt::Uninitialized);
            crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(nueva.data()));
            const QString texto = QString::fromLatin1(nueva.toBase64());
            auto tarea = almacen.escribir(claveAlmacen, texto);
            // The write is awaited before the key is accepted: if it fails, the exception skips
            // the rest, and nothing gets encrypted with a key that would be gone after a restart.
            co_await std::move(tarea);
            leida = nueva;
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[offline] sin clave de cifrado local: ") +
                                    QString::fromUtf8(e.what());
        co_return;
    }
    // `leida` has a value here, since a failure has already returned. The lambda keeps its own
    // copy because the local ends with the coroutine.
    const QByteArray k = *leida;
    ponerProveedorClave([k]() -> std::optional<QByteArray> { return k; });
}

bool CifradoLocal::disponible() {
    return clave().has_value();
}

// Looks only at the prefix; true does not promise that the text can be opened.
bool CifradoLocal::estaCifrado(const QString& texto) {
    return texto.startsWith(prefijo());
}

QString CifradoLocal::cifrar(const QString& claro) {
    const auto k = clave();
    if (!k) throw ErrorCifradoLocal("Sin clave de cifrado local");
    const QByteArray mensaje = claro.toUtf8();
    // Room for a 24-byte nonce, a 16-byte tag and the message in UTF-8 bytes. A 10-byte password
    // takes 50 bytes, 68 characters in base64 and 85 with the prefix.
    QByteArray salida(static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) +
                          mensaje.size(),
                      Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(salida.data());
    // A new nonce for each text, since repeating one under the same key breaks the secrecy. The
    // same password therefore encrypts differently each time, and encrypted texts cannot be
    // compared for equality.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(mensaje.constData()),
                          static_cast<unsigned long long>(mensaje.size()), nonce,
                          reinterpret_cast<const unsigned char*>(k->constData()));
    return prefijo() + QString::fromLatin1(salida.toBase64());
}

std::optional<QString> CifradoLocal::descifrar(const QString& cifrado) {
    if (!estaCifrado(cifrado)) return std::nullopt;
    const auto k = clave();
    if (!k) return std::nullopt;
    const QByteArray datos = QByteArray::fromBase64(cifrado.mid(prefijo().size()).toLatin1());
    const auto minimo = static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Under 40 bytes there is no room for nonce and tag, and the unsigned subtraction below could
    // wrap to a huge length.
    if (datos.size() < minimo) return std::nullopt;
    QByteArray claro(datos.size() - minimo, Qt::Uninitialized);
    const auto* nonce = reinterpret_cast<const unsigned char*>(datos.constData());
    // Nonzero means the tag does not match: another key or altered data. The output buffer is not
    // used then.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(claro.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(datos.size()) - crypto_secretbox_NONCEBYTES, nonce,
            reinterpret_cast<const unsigned char*>(k->constData())) != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(claro);
}

// Encrypting, decrypting and the check for clear text share this list, so a name added here
// reaches them together. Names match exactly, including case.
const QStringList& CifradoLocal::camposSecretos() {
    static const QStringList campos{QStringLiteral("contrasenaEquipo"), QStringLiteral("contrasenaCuenta")};
    return campos;
}

// Follows the same walk as transformar and stops at the first hit. Empty texts do not count, just
// as cifrarCampos leaves them alone, so its result gives false here.
bool CifradoLocal::tieneSecretosEnClaro(const Json& valor) {
    if (valor.is_object()) {
        for (auto it = valor.begin(); it != valor.end(); ++it) {
            if (esCampoSecreto(it.key()) && it.value().is_string()) {
                const QString texto = json::textoDe(it.value());
                if (!texto.isEmpty() && !estaCifrado(texto)) return true;
            } else if (tieneSecretosEnClaro(it.value())) {
                return true;
            }
        }
    } else if (valor.is_array()) {
        for (const auto& v : valor) {
            if (tieneSecretosEnClaro(v)) return true;
        }
    }
    return false;
}

Json CifradoLocal::cifrarCampos(const Json& valor) {
    return transformar(valor, [](const QString& texto) -> Json {
        // Skipping encrypted text avoids a second layer when the same JSON passes twice. Since
        // cifrar is not called for these, JSON without clear secrets works even without a key.
        if (texto.isEmpty() || estaCifrado(texto)) return texto;
        return cifrar(texto);
    });
}

Json CifradoLocal::descifrarCampos(const Json& valor) {
    return transformar(valor, [](const QString& texto) -> Json {
        if (!estaCifrado(texto)) return texto;
        auto claro = descifrar(texto);
        // Throws instead of leaving the encrypted text in place, where it would be taken for the
        // password itself. Texts without the prefix pass unchanged.
        if (!claro) throw ErrorCifradoLocal("Un dato cifrado no se pudo abrir");
        return *claro;
    });
}

} // namespace nuvra
