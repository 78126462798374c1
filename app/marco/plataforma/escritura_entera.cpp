#include "marco/plataforma/escritura_entera.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <atomic>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace nuvra {

namespace {

// Negativo: el disco de verdad.
std::atomic<qint64> espacioDePrueba{-1};

constexpr qint64 kTrozo = 65536;

FalloEscrituraArchivo falloDe(const QFileDevice& archivo) {
    // Qt informa la falta de espacio (ENOSPC) como error de recurso.
    return {archivo.errorString(), archivo.error() == QFileDevice::ResourceError};
}

FalloEscrituraArchivo rechazo(const QString& ruta, const char* que) {
    return {QStringLiteral(u"el archivo %1 %2").arg(QFileInfo(ruta).fileName(), QString::fromUtf8(que)),
            false};
}

// El nombre nuevo de un archivo reemplazado está en el disco cuando lo está su carpeta: QSaveFile
// fuerza al disco los datos antes de cambiarlo de nombre, no la carpeta, y tras un corte de luz
// podía volver el archivo de antes. Sin poder forzarla el archivo ya quedó en su lugar: no es un
// fallo de la escritura.
void forzarNombreAlDisco(const QString& ruta) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(QFileInfo(ruta).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#elif defined(Q_OS_WIN)
    // En Windows una carpeta no se abre para forzarla. El cambio de nombre (MoveFileEx, sin
    // escritura directa) queda en el registro de cambios de NTFS; forzar el archivo ya con su
    // nombre nuevo lleva al disco ese registro hasta su último cambio, que es el del nombre.
    const HANDLE h = ::CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(ruta).utf16()),
                                   GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    ::FlushFileBuffers(h);
    ::CloseHandle(h);
#else
    Q_UNUSED(ruta);
#endif
}

#ifdef Q_OS_UNIX
// Abre para leer un archivo propio sin seguir un enlace, aunque aparezca entre la revisión y la
// apertura: O_NOFOLLOW en la ruta y, sobre lo abierto, que sea un archivo normal del usuario.
int abrirPropioSinEnlaces(const QString& ruta) {
    const int fd =
        ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}
#endif

} // namespace

std::optional<FalloEscrituraArchivo> revisarArchivoPropio(const QString& ruta) {
#ifdef Q_OS_UNIX
    // lstat: lo que hay en la ruta misma, no a lo que apunta un enlace.
    struct stat info {};
    if (::lstat(QFile::encodeName(ruta).constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        return FalloEscrituraArchivo{QString::fromLocal8Bit(std::strerror(errno)), false};
    }
    if (S_ISLNK(info.st_mode)) return rechazo(ruta, "es un enlace simbólico");
    if (!S_ISREG(info.st_mode)) return rechazo(ruta, "no es un archivo normal");
    if (info.st_uid != ::geteuid()) return rechazo(ruta, "es de otro usuario");
#else
    const QFileInfo info(ruta);
    if (info.isSymLink()) return rechazo(ruta, "es un enlace simbólico");
    if (info.exists() && !info.isFile()) return rechazo(ruta, "no es un archivo normal");
#endif
    return std::nullopt;
}

std::optional<FalloEscrituraArchivo> reemplazarArchivoEntero(const QString& ruta, const QByteArray& bytes) {
    // QSaveFile sigue un enlace y reemplaza el archivo al que apunta: lo que no es un archivo
    // propio ni se abre.
    if (auto fallo = revisarArchivoPropio(ruta)) return fallo;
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
    // Lo que se puso en la ruta mientras tanto tampoco se reemplaza.
    if (auto fallo = revisarArchivoPropio(ruta)) {
        archivo.cancelWriting();
        return fallo;
    }
    if (!archivo.commit()) return falloDe(archivo);
    forzarNombreAlDisco(ruta);
    return std::nullopt;
}

std::optional<QByteArray> leerArchivoPropio(const QString& ruta) {
    if (revisarArchivoPropio(ruta)) return std::nullopt;
    QFile archivo;
#ifdef Q_OS_UNIX
    const int fd = abrirPropioSinEnlaces(ruta);
    if (fd < 0) return std::nullopt;
    if (!archivo.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
#else
    archivo.setFileName(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) return std::nullopt;
#endif
    QByteArray bytes = archivo.readAll();
    if (archivo.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

bool tocarArchivoPropio(const QString& ruta) {
    if (revisarArchivoPropio(ruta)) return false;
#ifdef Q_OS_UNIX
    const int fd = abrirPropioSinEnlaces(ruta);
    if (fd < 0) return false;
    // Sin tiempos: la hora de ahora del sistema.
    const bool ok = ::futimens(fd, nullptr) == 0;
    ::close(fd);
    return ok;
#else
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadWrite)) return false;
    return archivo.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
#endif
}

std::optional<FalloEscrituraArchivo> probarEscrituraEnCarpeta(const QString& carpeta) {
    if (!QDir().mkpath(carpeta))
        return FalloEscrituraArchivo{QStringLiteral("No se pudo crear la carpeta"), false};
    // Una página: lo mínimo que necesita SQLite para empezar una base o su diario.
    constexpr qint64 kPrueba = 4096;
    // Un nombre nuevo, creado en exclusiva: un nombre fijo se abriría a través de un enlace
    // puesto ahí y truncaría el archivo al que apunta.
    QTemporaryFile archivo(carpeta + QStringLiteral("/.prueba-escritura-nuvra-XXXXXX"));
    if (!archivo.open()) return falloDe(archivo);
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
        if (!fallo && !archivo.flush()) fallo = falloDe(archivo);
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
