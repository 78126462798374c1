#include "apoyo/entorno.h"

#include "config/api_config.h"
#include "core/ids/identidad_dispositivo.h"
#include "marco/errores_globales.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"

#include <QDir>

namespace nuvra::pruebas {

namespace {
QString& raizProceso() {
    static QString r;
    return r;
}
} // namespace

void prepararProceso(const QString& raiz) {
    raizProceso() = raiz;
    CarpetasApp::ponerRaiz(raiz);
    reiniciarEntorno();
}

std::shared_ptr<AlmacenPreferenciasMemoria> reiniciarEntorno() {
    Registro::instancia().limpiar();
    auto almacen = std::make_shared<AlmacenPreferenciasMemoria>();
    AlmacenPreferencias::reemplazar(almacen);
    Reloj::reemplazar(nullptr);
    ponerManejadorErrorUi({});
    ponerManejadorErrorPlataforma({});
    ApiConfig::fijar(QStringLiteral("http://127.0.0.1:9"));
    IdentidadDispositivo::olvidar();
    QDir(carpetaArchivos()).removeRecursively();
    QDir().mkpath(carpetaArchivos());
    return almacen;
}

QString carpetaArchivos() { return raizProceso() + QStringLiteral("/archivos"); }

std::shared_ptr<RelojFalso> instalarRelojFalso(QDateTime inicio) {
    auto r = std::make_shared<RelojFalso>(std::move(inicio));
    Reloj::reemplazar(r);
    return r;
}

} // namespace nuvra::pruebas
