#include "modulos/ventas/services/venta_borrador_service.h"

#include "data/auth/auth_session_store.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "services/empresa_contexto_service.h"

#include <QSettings>
#include <QThreadPool>

namespace nuvra {

// Las escrituras del borrador en un solo hilo aparte, una tras otra. Cada una abre su propio
// QSettings sobre el archivo de las preferencias: Qt comparte en el proceso lo leído de un
// mismo archivo y lo protege, así lo escrito aquí lo ve al momento el resto del programa.
class VentaBorradorService::Escritor {
public:
    Escritor() { hilo_.setMaxThreadCount(1); }
    ~Escritor() { hilo_.waitForDone(); }

    // El archivo de las preferencias del proceso; nada si no están en un archivo.
    static std::optional<QString> archivoPreferencias() {
        auto* archivo = dynamic_cast<AlmacenPreferenciasArchivo*>(&AlmacenPreferencias::actual());
        if (!archivo) return std::nullopt;
        return archivo->ruta();
    }

    // Sin archivo (preferencias en memoria) escribe aquí mismo.
    void poner(const QString& clave, const QString& texto) {
        const auto ruta = archivoPreferencias();
        if (!ruta) {
            AlmacenPreferencias::actual().ponerTexto(clave, texto);
            return;
        }
        hilo_.start([ruta = *ruta, clave, texto] {
            QSettings ajustes(ruta, QSettings::IniFormat);
            ajustes.setValue(clave, texto);
            ajustes.sync();
        });
    }

    void quitar(const QString& clave) {
        esperar();
        AlmacenPreferencias::actual().quitar(clave);
    }

    void esperar() const { hilo_.waitForDone(); }

private:
    mutable QThreadPool hilo_;
};

VentaBorradorService::VentaBorradorService(QObject* parent)
    : Controlador(parent)
    , escritor_(std::make_unique<Escritor>()) {}

// Lo pendiente se escribe antes de soltar el servicio.
VentaBorradorService::~VentaBorradorService() = default;

void VentaBorradorService::esperarEscrituras() const {
    escritor_->esperar();
}

QString VentaBorradorService::construirClavePersistencia(qint64 idUsuario, qint64 idEmpresa) {
    QString clave = prefijoClave + QString::number(idUsuario);
    if (idEmpresa >= 1) clave += u'.' + QString::number(idEmpresa);
    return clave;
}

qint64 VentaBorradorService::idUsuarioGuardado_() {
    auto* sesion = buscarSiExiste<AuthSessionStore>();
    if (!sesion) return 0;
    const auto usuario = sesion->datosUsuarioRecord();
    return usuario ? usuario->idUsuario : 0;
}

std::optional<VentaBorradorDatos> VentaBorradorService::inicializarPersistencia(bool cargarBorrador) {
    qint64 empresa = idEmpresa_;
    if (empresa < 1) {
        if (auto* e = buscarSiExiste<EmpresaContextoService>()) empresa = e->idEmpresaActiva.value();
    }
    clave_ = construirClavePersistencia(idUsuarioGuardado_(), empresa);
    if (!cargarBorrador) return std::nullopt;
    return cargar();
}

std::optional<VentaBorradorDatos> VentaBorradorService::cargar() const {
    if (!clave_ || clave_->isEmpty()) return std::nullopt;
    escritor_->esperar();
    std::optional<QString> texto;
    try {
        texto = AlmacenPreferencias::actual().texto(*clave_);
    } catch (...) {
        return std::nullopt;
    }
    if (!texto || texto->trimmed().isEmpty()) return std::nullopt;
    const auto leido = json::parsear(*texto);
    if (!leido || !leido->is_object()) return std::nullopt;
    return VentaBorradorDatos::fromJson(*leido);
}

void VentaBorradorService::guardar(const VentaBorradorDatos& datos) {
    if (guardadoSuspendido || !clave_ || clave_->isEmpty()) return;
    try {
        escritor_->poner(*clave_, json::aTexto(datos.toJson()));
    } catch (...) {
        // Sin disco el documento sigue en pantalla; la siguiente tecla lo vuelve a intentar.
    }
}

void VentaBorradorService::limpiar() {
    if (!clave_ || clave_->isEmpty()) return;
    try {
        escritor_->quitar(*clave_);
    } catch (...) {
    }
}

void VentaBorradorService::cambiarContextoEmpresa(qint64 idEmpresa) {
    if (idEmpresa < 1) return;
    idEmpresa_ = idEmpresa;
    clave_ = construirClavePersistencia(idUsuarioGuardado_(), idEmpresa);
}

} // namespace nuvra
