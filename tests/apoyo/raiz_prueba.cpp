#include "apoyo/raiz_prueba.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace nuvra::pruebas {

namespace {

// Tan corto como el nombre que daba QTemporaryDir (el del programa y seis letras): en una
// compilación honda, cada letra de la raíz cuenta para la ruta de los sockets de las pruebas.
constexpr auto kPrefijoRaiz = QLatin1String("nuvra-");

// Una carpeta sin candado es de un programa que acaba de crearla y aún no lo toma, de una
// versión sin candados, o de uno que no pudo escribir su candado (el disco lleno) o murió antes;
// solo las últimas llegan a una hora sin cambios.
constexpr qint64 kSinCandadoHuerfanaS = 3600;

bool esDeEsteUsuario(const QFileInfo& carpeta) {
#ifdef Q_OS_WIN
    // La carpeta temporal de Windows ya es de cada usuario.
    Q_UNUSED(carpeta);
    return true;
#else
    return carpeta.ownerId() == ::getuid();
#endif
}

} // namespace

QString candadoDeRaiz(const QString& raiz) {
    return raiz + QStringLiteral("/en-uso.lock");
}

RaizPrueba::RaizPrueba(const QString& base)
    : carpeta_(base + u'/' + kPrefijoRaiz + QStringLiteral("XXXXXX")) {
    if (!carpeta_.isValid()) return;
    auto candado = std::make_unique<QLockFile>(candadoDeRaiz(carpeta_.path()));
    // Solo un programa muerto lo suelta, por viejo que sea el candado.
    candado->setStaleLockTime(0);
    if (candado->tryLock(0)) candado_ = std::move(candado);
}

int borrarRaicesHuerfanas(const QString& base) {
    int borradas = 0;
    const QFileInfoList carpetas =
        QDir(base).entryInfoList({kPrefijoRaiz + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& carpeta : carpetas) {
        if (carpeta.isSymLink() || !esDeEsteUsuario(carpeta)) continue;
        const QString candado = candadoDeRaiz(carpeta.filePath());
        if (QFileInfo::exists(candado)) {
            QLockFile ajeno(candado);
            ajeno.setStaleLockTime(0);
            // Su programa sigue corriendo.
            if (!ajeno.tryLock(0)) continue;
            // Suelto, el candado se va; otro programa que la vea entre tanto la da por recién
            // creada y la deja.
            ajeno.unlock();
        } else if (carpeta.lastModified().secsTo(QDateTime::currentDateTime()) <= kSinCandadoHuerfanaS) {
            continue;
        }
        if (QDir(carpeta.filePath()).removeRecursively()) ++borradas;
    }
    return borradas;
}

} // namespace nuvra::pruebas
