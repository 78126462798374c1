#include "marco/plataforma/escritura_entera.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <atomic>

namespace nuvra {

namespace {

// Negativo: el disco de verdad.
std::atomic<qint64> espacioDePrueba{-1};

constexpr qint64 kTrozo = 65536;

FalloEscrituraArchivo falloDe(const QFileDevice& archivo) {
    // Qt informa la falta de espacio (ENOSPC) como error de recurso.
    return {archivo.errorString(), archivo.error() == QFileDevice::ResourceError};
}

} // namespace

std::optional<FalloEscrituraArchivo> reemplazarArchivoEntero(const QString& ruta, const QByteArray& bytes) {
    QSaveFile archivo(ruta);
    // Sin búfer: con él, Qt 6.4 vacía lo último al confirmar y, si ese vaciado no cabe en el
    // disco, confirma igual un archivo corto (o vacío) en lugar del bueno.
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return falloDe(archivo);
    const qint64 libres = espacioDePrueba.load();
    qint64 escritos = 0;
    while (escritos < bytes.size()) {
        qint64 trozo = std::min(kTrozo, bytes.size() - escritos);
        if (libres >= 0) {
            trozo = std::min(trozo, libres - escritos);
            if (trozo <= 0) {
                archivo.cancelWriting();
                return FalloEscrituraArchivo{QStringLiteral("No queda espacio en el dispositivo"), true};
            }
        }
        // Una escritura corta no es error todavía: la siguiente dice por qué.
        const qint64 n = archivo.write(bytes.constData() + escritos, trozo);
        if (n <= 0) {
            const FalloEscrituraArchivo fallo = falloDe(archivo);
            archivo.cancelWriting();
            return fallo;
        }
        escritos += n;
    }
    if (archivo.size() != bytes.size()) {
        archivo.cancelWriting();
        return FalloEscrituraArchivo{QStringLiteral("El archivo quedó incompleto"), false};
    }
    if (!archivo.commit()) return falloDe(archivo);
    return std::nullopt;
}

std::optional<FalloEscrituraArchivo> probarEscrituraEnCarpeta(const QString& carpeta) {
    if (!QDir().mkpath(carpeta))
        return FalloEscrituraArchivo{QStringLiteral("No se pudo crear la carpeta"), false};
    // Una página: lo mínimo que necesita SQLite para empezar una base o su diario.
    constexpr qint64 kPrueba = 4096;
    QFile archivo(carpeta + QStringLiteral("/.prueba-escritura-nuvra"));
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return falloDe(archivo);
    const qint64 libres = espacioDePrueba.load();
    std::optional<FalloEscrituraArchivo> fallo;
    if (libres >= 0 && libres < kPrueba) {
        fallo = FalloEscrituraArchivo{QStringLiteral("No queda espacio en el dispositivo"), true};
    } else {
        const QByteArray ceros(kPrueba, '\0');
        qint64 escritos = 0;
        while (escritos < kPrueba) {
            const qint64 n = archivo.write(ceros.constData() + escritos, kPrueba - escritos);
            if (n <= 0) {
                fallo = falloDe(archivo);
                break;
            }
            escritos += n;
        }
    }
    archivo.close();
    archivo.remove();
    return fallo;
}

EspacioDiscoDePrueba::EspacioDiscoDePrueba(qint64 libres)
    : anterior_(espacioDePrueba.exchange(libres)) {}

EspacioDiscoDePrueba::~EspacioDiscoDePrueba() {
    espacioDePrueba.store(anterior_);
}

} // namespace nuvra
