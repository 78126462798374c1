#include "marco/sesion_usuario.h"

#include "marco/http/peticion_http.h"

#include <QHash>
#include <QUuid>
#include <vector>

namespace nuvra {

namespace {

struct EstadoSesiones {
    std::shared_ptr<SesionUsuario> abierta;
    SesionUsuario::Consulta empresa;
    SesionUsuario::Consulta usuario;
    // Por usuario, los avisos que esperan a que vuelva a entrar, en el orden en que llegaron.
    QHash<qint64, std::vector<std::function<void()>>> enEspera;
};

EstadoSesiones& estado() {
    static EstadoSesiones e;
    return e;
}

qint64 positivo(const SesionUsuario::Consulta& c) {
    if (!c) return 0;
    const qint64 v = c();
    return v > 0 ? v : 0;
}

thread_local const IdentidadSesion* comprometiendoAhora = nullptr;

int enCursoComprometidos = 0;

} // namespace

// --- TrabajoComprometido ---

void TrabajoComprometido::contar(int delta) {
    enCursoComprometidos += delta;
}

int TrabajoComprometido::enCurso() {
    return enCursoComprometidos;
}

const IdentidadSesion* TrabajoComprometido::comprometiendo() {
    return comprometiendoAhora;
}

TrabajoComprometido::FueraDeAlcance::FueraDeAlcance(const IdentidadSesion& quien)
    : alcance_(std::exchange(detalle::alcanceEnCurso(), nullptr))
    , cancelacion_(std::exchange(detalle::cancelacionHttpDelAmbito(), nullptr))
    , quien_(std::exchange(comprometiendoAhora, &quien)) {}

TrabajoComprometido::FueraDeAlcance::~FueraDeAlcance() {
    comprometiendoAhora = quien_;
    detalle::cancelacionHttpDelAmbito() = std::move(cancelacion_);
    detalle::alcanceEnCurso() = std::move(alcance_);
}

void TrabajoComprometido::avisarA(const IdentidadSesion& quien, std::function<void()> aviso) {
    SesionUsuario::avisarA(quien.idUsuario, std::move(aviso));
}

// --- SesionUsuario ---

SesionUsuario::SesionUsuario(qint64 idUsuario, QString id)
    : idUsuario_(idUsuario)
    , id_(std::move(id)) {}

std::shared_ptr<SesionUsuario> SesionUsuario::actual() {
    if (estado().abierta) return estado().abierta;
    return std::make_shared<SesionUsuario>(positivo(estado().usuario), QString());
}

std::shared_ptr<SesionUsuario> SesionUsuario::abrir(qint64 idUsuario) {
    auto& e = estado();
    e.abierta = std::make_shared<SesionUsuario>(idUsuario > 0 ? idUsuario : 0,
                                                QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Lo que terminó mientras otro tenía la sesión (o nadie) se le dice ahora, tras volver al
    // ciclo de eventos: quien abre la sesión aún no muestra la pantalla de inicio.
    if (idUsuario > 0) {
        auto avisos = e.enEspera.take(idUsuario);
        for (auto& aviso : avisos)
            detalle::reanudarDespues(std::move(aviso));
    }
    return e.abierta;
}

void SesionUsuario::cerrar() {
    estado().abierta.reset();
}

void SesionUsuario::ponerConsultaEmpresa(Consulta consulta) {
    estado().empresa = std::move(consulta);
}

void SesionUsuario::ponerConsultaUsuario(Consulta consulta) {
    estado().usuario = std::move(consulta);
}

IdentidadSesion SesionUsuario::identidad() const {
    return IdentidadSesion{idUsuario_, positivo(estado().empresa), id_};
}

bool SesionUsuario::esDe(const IdentidadSesion& quien) {
    return quien.idUsuario <= 0 || actual()->idUsuario() == quien.idUsuario;
}

void SesionUsuario::avisarA(qint64 idUsuario, std::function<void()> aviso) {
    if (!aviso) return;
    if (idUsuario <= 0 || actual()->idUsuario() == idUsuario) {
        aviso();
        return;
    }
    estado().enEspera[idUsuario].push_back(std::move(aviso));
}

int SesionUsuario::avisosEnEspera(qint64 idUsuario) {
    const auto it = estado().enEspera.constFind(idUsuario);
    return it == estado().enEspera.cend() ? 0 : int(it->size());
}

void SesionUsuario::reiniciar() {
    auto& e = estado();
    e.abierta.reset();
    e.enEspera.clear();
}

} // namespace nuvra
