/*
 * Finds, loads and caches the output module, a shared library that hands back a table of
 * functions. The first call to moduloSalida picks the path through rutaModuloSalida, loads the
 * file and asks its entry point for the table; the outcome, good or bad, is kept in a static for
 * later calls.
 */
#include "marco/plataforma/modulo_salida.h"

#include "nuvra/modulo_salida_biblioteca.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <mutex>
#include <stdexcept>
#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace nuvra {

namespace {

// La carpeta del archivo que lleva este código: la biblioteca compartida o el programa.
QString carpetaDeLaBiblioteca() {
#if defined(Q_OS_UNIX)
    Dl_info info{};
    // Looking up this function's own address yields the binary that contains it, so code in a
    // shared library gets that library's folder, not the program's.
    if (dladdr(reinterpret_cast<const void*>(&carpetaDeLaBiblioteca), &info) != 0 && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QCoreApplication::applicationDirPath();
}

struct CargaModuloSalida {
    const ModuloSalida* modulo = nullptr;
    QString error;
};

CargaModuloSalida cargarModuloSalida() {
    CargaModuloSalida c;
    static QLibrary biblioteca;
    const QString ruta = rutaModuloSalida(carpetaDeLaBiblioteca(), QCoreApplication::applicationDirPath());
    biblioteca.setFileName(ruta);
    if (!biblioteca.load()) {
        c.error = biblioteca.errorString();
        return c;
    }
    const auto entrada = reinterpret_cast<FuncionModuloSalida>(biblioteca.resolve("nuvra_modulo_salida"));
    // A missing symbol and an entry point that returns null both end in the error below.
    c.modulo = entrada ? entrada() : nullptr;
    if (!c.modulo) c.error = QStringLiteral("el módulo no trae su punto de entrada");
    return c;
}

} // namespace

QString rutaModuloSalida(const QString& carpetaCodigo, const QString& carpetaPrograma) {
    const QString nombre = QStringLiteral(NUVRA_MODULO_SALIDA);
    const QString junto = QDir(carpetaCodigo).filePath(nombre);
    if (QFileInfo::exists(junto)) return junto;
    const QString desdePrograma =
        QDir::cleanPath(QDir(carpetaPrograma).filePath(QStringLiteral(NUVRA_MODULO_SALIDA_DESDE_PROGRAMA "/") + nombre));
    return QFileInfo::exists(desdePrograma) ? desdePrograma : junto;
}

const ModuloSalida& moduloSalida() {
    static std::once_flag una;
    static CargaModuloSalida carga;
    // A failed load comes back in `carga.error` instead of as an exception, so the flag is still
    // set: there is no second attempt, and later calls throw the same text.
    std::call_once(una, [] { carga = cargarModuloSalida(); });
    if (!carga.modulo)
        throw std::runtime_error(
            QStringLiteral(u"No se pudo cargar el módulo de PDF, impresión y ZIP: %1").arg(carga.error).toStdString());
    return *carga.modulo;
}

} // namespace nuvra
