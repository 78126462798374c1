#include "marco/plataforma/almacen_preferencias.h"

#include "marco/plataforma/carpetas_app.h"

#include <QDir>
#include <QSettings>
#include <QThread>
#include <cmath>
#include <thread>

namespace nuvra {

namespace {

std::shared_ptr<AlmacenPreferencias>& almacenProceso() {
    static std::shared_ptr<AlmacenPreferencias> a;
    return a;
}

QString rutaArchivoPreferencias() { return CarpetasApp::datos() + QStringLiteral("/preferencias.ini"); }

// El hilo de la lectura anticipada; si el proceso termina sin haber leído nada, se espera
// aquí a que acabe antes de que se destruya lo de Qt.
struct LecturaAnticipada {
    std::thread hilo;
    ~LecturaAnticipada() { esperar(); }
    void esperar() {
        if (hilo.joinable()) hilo.join();
    }
};

LecturaAnticipada& lecturaAnticipada() {
    static LecturaAnticipada l;
    return l;
}

} // namespace

AlmacenPreferencias& AlmacenPreferencias::actual() {
    auto& a = almacenProceso();
    if (!a) {
        lecturaAnticipada().esperar();
        a = std::make_shared<AlmacenPreferenciasArchivo>(rutaArchivoPreferencias());
    }
    return *a;
}

void AlmacenPreferencias::leerArchivoPorAdelantado() {
    auto& l = lecturaAnticipada();
    if (l.hilo.joinable() || almacenProceso()) return;
    // Qt toma por hilo principal el primero que lo usa: este, antes que el lector, o la
    // aplicación se quejaría de haberse creado fuera del hilo principal.
    (void)QThread::currentThread();
    // QSettings comparte entre objetos e hilos lo que ya analizó de un archivo: la primera
    // lectura del programa lo encuentra listo, o espera a que este hilo termine de
    // analizarlo, nunca lo analiza dos veces.
    l.hilo = std::thread([] {
        const QSettings ajustes(rutaArchivoPreferencias(), QSettings::IniFormat);
        (void)ajustes.contains(QStringLiteral("-"));
    });
}

void AlmacenPreferencias::reemplazar(std::shared_ptr<AlmacenPreferencias> almacen) {
    almacenProceso() = std::move(almacen);
}

std::optional<QString> AlmacenPreferencias::texto(const QString& clave) const {
    const auto v = leer(clave);
    if (!v) return std::nullopt;
    if (v->typeId() == QMetaType::QStringList) {
        // Un INI guarda "a,b" como lista; como texto se lee tal cual se escribió.
        return v->toStringList().join(QLatin1Char(','));
    }
    if (!v->canConvert<QString>()) return std::nullopt;
    return v->toString();
}

std::optional<qint64> AlmacenPreferencias::entero(const QString& clave) const {
    const auto v = leer(clave);
    if (!v) return std::nullopt;
    bool ok = false;
    const qint64 n = v->toLongLong(&ok);
    if (ok) return n;
    const double d = v->toDouble(&ok);
    if (ok && std::isfinite(d) && d == std::trunc(d)) return static_cast<qint64>(d);
    return std::nullopt;
}

std::optional<double> AlmacenPreferencias::doble(const QString& clave) const {
    const auto v = leer(clave);
    if (!v) return std::nullopt;
    bool ok = false;
    const double d = v->toDouble(&ok);
    if (ok) return d;
    return std::nullopt;
}

std::optional<bool> AlmacenPreferencias::booleano(const QString& clave) const {
    const auto v = leer(clave);
    if (!v) return std::nullopt;
    if (v->typeId() == QMetaType::Bool) return v->toBool();
    const QString s = v->toString().trimmed().toLower();
    if (s == u"true") return true;
    if (s == u"false") return false;
    return std::nullopt;
}

std::optional<QStringList> AlmacenPreferencias::listaTextos(const QString& clave) const {
    const auto v = leer(clave);
    if (!v) return std::nullopt;
    if (v->typeId() == QMetaType::QStringList) return v->toStringList();
    if (v->typeId() == QMetaType::QString) return QStringList{v->toString()};
    return std::nullopt;
}

// --- Archivo INI ---------------------------------------------------------------------

struct AlmacenPreferenciasArchivo::Impl {
    explicit Impl(const QString& ruta) : ajustes(ruta, QSettings::IniFormat) {}
    mutable QSettings ajustes;
};

AlmacenPreferenciasArchivo::AlmacenPreferenciasArchivo(const QString& ruta) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    d_ = std::make_unique<Impl>(ruta);
}

AlmacenPreferenciasArchivo::~AlmacenPreferenciasArchivo() = default;

QString AlmacenPreferenciasArchivo::ruta() const { return d_->ajustes.fileName(); }

std::optional<QVariant> AlmacenPreferenciasArchivo::leer(const QString& clave) const {
    if (!d_->ajustes.contains(clave)) return std::nullopt;
    return d_->ajustes.value(clave);
}

void AlmacenPreferenciasArchivo::escribir(const QString& clave, const QVariant& valor) {
    d_->ajustes.setValue(clave, valor);
    d_->ajustes.sync();
    if (d_->ajustes.status() != QSettings::NoError) {
        throw ErrorPreferencias("No se pudieron guardar las preferencias en " + ruta().toStdString());
    }
}

void AlmacenPreferenciasArchivo::quitar(const QString& clave) {
    d_->ajustes.remove(clave);
    d_->ajustes.sync();
    if (d_->ajustes.status() != QSettings::NoError) {
        throw ErrorPreferencias("No se pudieron guardar las preferencias en " + ruta().toStdString());
    }
}

bool AlmacenPreferenciasArchivo::contiene(const QString& clave) const { return d_->ajustes.contains(clave); }

QStringList AlmacenPreferenciasArchivo::claves() const { return d_->ajustes.allKeys(); }

// --- Memoria -------------------------------------------------------------------------

std::optional<QVariant> AlmacenPreferenciasMemoria::leer(const QString& clave) const {
    auto it = valores_.constFind(clave);
    if (it == valores_.constEnd()) return std::nullopt;
    return *it;
}

void AlmacenPreferenciasMemoria::escribir(const QString& clave, const QVariant& valor) {
    if (fallarEscrituras) throw ErrorPreferencias("Escritura de preferencias fallida");
    ++escrituras;
    valores_.insert(clave, valor);
}

void AlmacenPreferenciasMemoria::quitar(const QString& clave) {
    if (fallarEscrituras) throw ErrorPreferencias("Escritura de preferencias fallida");
    ++escrituras;
    valores_.remove(clave);
}

} // namespace nuvra
