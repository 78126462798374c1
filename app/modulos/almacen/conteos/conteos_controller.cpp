/*
 * Keeps the list of physical counts, creates new ones and opens their detail. nuevoConteo asks
 * through a dialog, sends the request with a repeat key, reloads the list and goes on through
 * abrir, which waits for the detail route and then loads again. Startup, the company service's
 * step, creation and the return from the detail share cargar, which numbers its runs so that the
 * latest one clears the busy flag. The dialog and the navigation are replaceable functions.
 */
#include "modulos/almacen/conteos/conteos_controller.h"

#include "core/navigation/app_nav.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/almacen/compartido/con_controlador_texto.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/almacen/models/reporte_tabular.h"
#include "services/api_almacen_service.h"
#include "services/api_departamento_service.h"
#include "services/empresa_contexto_service.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

namespace {

const QString kOrigenConteos = QStringLiteral("Conteos");
const QString kRutaDetalleConteo = QStringLiteral("/almacen/conteo-detalle");

// The id travels as a qint64 inside a QVariant. With no navigator active the task finishes at
// once, and abrir goes straight to its reload.
QCoro::Task<> abrirDetalleConNavegador(qint64 idConteo) {
    if (auto* nav = Navegador::actual()) {
        auto espera = nav->irAYEsperar(kRutaDetalleConteo, QVariant::fromValue(idConteo));
        co_await std::move(espera);
    }
}

} // namespace

QString tituloTarjetaConteo(const ConteoResumen& c) {
    return QStringLiteral("Conteo #") + QString::number(c.idConteo) + QStringLiteral(" · ") +
           (c.nombreDepartamento.isEmpty() ? QStringLiteral("Todo el almacén") : c.nombreDepartamento);
}

// Empty parts are left out before joining, so no loose separator appears. The counts line reads
// like "Contados 37 de 120 · 4 con diferencia", and the closing line needs both a closed count and
// a closing date.
QStringList lineasTarjetaConteo(const ConteoResumen& c) {
    QStringList partes{fechaHoraAlmacen(c.creadoEn)};
    for (const QString& p : {c.nombreUsuario, c.observaciones})
        if (!p.isEmpty()) partes << p;
    QStringList lineas{partes.join(QStringLiteral(" · ")),
                       QStringLiteral("Contados %1 de %2 · %3 con diferencia")
                           .arg(c.contados)
                           .arg(c.renglones)
                           .arg(c.conDiferencia)};
    if (!c.abierto() && c.cerradoEn) lineas << QStringLiteral("Cerrado ") + fechaHoraAlmacen(c.cerradoEn);
    if (c.renglones == 0) lineas << QStringLiteral("Sin artículos en este alcance");
    return lineas;
}

// Only builds the dialog; preguntarConteoNuevo opens it and waits. Cancel closes it with an empty
// result and the create button with an EleccionConteoNuevo.
DialogoTarjeta* crearDialogoConteoNuevo(QWidget* ventana, const QList<Departamento>& departamentos) {
    auto* d = new DialogoTarjeta(ventana, 420 + 48);
    d->setObjectName(QStringLiteral("dialogoConteoNuevo"));
    QPointer<DialogoTarjeta> dp = d;
    auto construir = [dp, departamentos](QWidget*, QLineEdit* campo) -> QWidget* {
        auto* w = new QWidget;
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(10);
        v->addWidget(piezas_almacen::etiqueta(QStringLiteral("Nuevo conteo físico"), QStringLiteral("tituloConteoNuevo"),
                                              "titularPequeno"));
        v->addWidget(piezas_almacen::etiqueta(QStringLiteral("¿Qué vas a contar?"), QStringLiteral("etiquetaAlcance"),
                                              "etiquetaMediana"));
        auto* alcance = new QComboBox;
        alcance->setObjectName(QStringLiteral("cmbAlcanceConteo"));
        // This entry carries no data, and that is how the whole store is told apart later.
        // Departments without an id are skipped because they would look the same as this one.
        alcance->addItem(QStringLiteral("Todo el almacén"));
        for (const Departamento& dep : departamentos)
            if (dep.idDepartamento) alcance->addItem(dep.nombreDepartamento, *dep.idDepartamento);
        v->addWidget(alcance);
        v->addWidget(piezas_almacen::etiqueta(QStringLiteral("Observaciones (opcional)"),
                                              QStringLiteral("etiquetaObservaciones"), "etiquetaMediana"));
        campo->setObjectName(QStringLiteral("campoObservacionesConteo"));
        campo->setMaxLength(200);
        v->addWidget(campo);
        auto* nota = piezas_almacen::etiqueta(
            QStringLiteral("Se toma una foto del stock de este momento. Lo que se venda durante el conteo cambia el "
                           "stock del sistema, conviene contar con la tienda cerrada o por departamento."),
            QStringLiteral("notaConteoNuevo"), "cuerpoPequeno");
        QFont f = nota->font();
        f.setPointSize(12);
        nota->setFont(f);
        v->addWidget(nota);
        auto* pie = new QHBoxLayout;
        pie->addStretch(1);
        auto* cancelar = piezas_almacen::boton(QStringLiteral("Cancelar"), QStringLiteral("btnCancelarConteo"),
                                               QStringLiteral("texto"));
        auto* crear = piezas_almacen::boton(QStringLiteral("Crear conteo"), QStringLiteral("btnCrearConteo"),
                                            QStringLiteral("lleno"));
        QObject::connect(cancelar, &QPushButton::clicked, w, [dp] {
            if (dp) dp->cerrarCon({});
        });
        QObject::connect(crear, &QPushButton::clicked, w, [dp, alcance, campo] {
            if (!dp) return;
            const QVariant id = alcance->currentData();
            // An invalid QVariant becomes nullopt, meaning no department. Trimming matters beyond
            // looks: the text is part of the repeat key, so stray spaces at the ends would make
            // another key.
            dp->cerrarCon(EleccionConteoNuevo{id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt,
                                              campo->text().trimmed()});
        });
        pie->addWidget(cancelar);
        pie->addWidget(crear);
        v->addLayout(pie);
        return w;
    };
    d->columna()->addWidget(new ConControladorTexto(QString(), construir));
    return d;
}

QCoro::Task<std::optional<EleccionConteoNuevo>> preguntarConteoNuevo(QWidget* context,
                                                                     QList<Departamento> departamentos) {
    QWidget* ventana = ventanaParaOverlay(context);
    // With no window to cover, the answer is the same as a cancelled dialog.
    if (!ventana) co_return std::nullopt;
    const std::any r = co_await DialogoKit::abrirYEsperar(crearDialogoConteoNuevo(ventana, departamentos));
    // The pointer form of any_cast gives null instead of throwing when the result is empty or of
    // another type, so closing without a choice ends in nullopt.
    if (const auto* e = std::any_cast<EleccionConteoNuevo>(&r)) co_return *e;
    co_return std::nullopt;
}

ConteosController::ConteosController()
    : ConteosController(Opciones{}) {}

// The warehouse service is resolved here, so it must be registered before the controller is built.
ConteosController::ConteosController(Opciones opciones)
    : preguntar(preguntarConteoNuevo)
    , abrirDetalle(abrirDetalleConNavegador)
    , api_(buscar<ApiAlmacenService>())
    , opciones_(opciones) {}

ConteosController::~ConteosController() = default;

void ConteosController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The registered step can outlive this object, so it holds a QPointer and skips the load
        // once the controller is gone.
        QPointer<ConteosController> yo(this);
        empresa->ponerPaso(PasoEmpresa::conteos, [yo](qint64) -> QCoro::Task<> {
            if (yo) co_await yo->cargar();
        });
    }
    if (opciones_.cargarAlIniciar) {
        // The two loads run independently: a slow or failed department request does not hold back
        // the list of counts.
        lanzar(cargar(), kOrigenConteos);
        lanzar(cargarDepartamentos_(), kOrigenConteos);
    }
}

void ConteosController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::conteos);
}

QCoro::Task<> ConteosController::cargar() {
    // If load 2 starts while load 1 is still waiting, load 1 finds 1 against a carga_ of 2 and
    // leaves cargando on; load 2 turns it off when it ends.
    const quint64 numero = ++carga_;
    cargando = true;
    auto peticion = api_.obtenerConteos();
    auto leidos = co_await intentar(peticion);
    // A failed load tells the user and leaves the previous list in place.
    if (leidos)
        conteos = std::move(*leidos);
    else
        avisarFallaAlmacen(leidos, QStringLiteral("No se pudieron cargar los conteos: "));
    if (numero == carga_) cargando = false;
}

QCoro::Task<> ConteosController::cargarDepartamentos_() {
    auto peticion = buscar<ApiDepartamentoService>().obtenerDepartamentos();
    auto lista = co_await intentar(peticion);
    // Sin departamentos el diálogo ofrece solo "Todo el almacén".
    if (lista) departamentos = std::move(*lista);
}

// Runs from the question to the return from the new count's detail. Cancelling leaves before
// creando is set, so nothing changes.
QCoro::Task<> ConteosController::nuevoConteo(QWidget* context) {
    auto pregunta = preguntar(context, departamentos.value());
    const std::optional<EleccionConteoNuevo> eleccion = co_await std::move(pregunta);
    if (!eleccion) co_return;
    creando = true;
    // El mismo conteo (departamento y observaciones), reintentado, lleva la misma clave.
    const QString clave = clavesAlta_.clave(
        QStringLiteral("conteo-nuevo"), {},
        (eleccion->idDepartamento ? QString::number(*eleccion->idDepartamento) : QString()) + u'|' +
            eleccion->observaciones);
    // The same key goes in the request and to clavesAlta_, which follows the outcome of the send;
    // using two different keys would break the match on a retry.
    auto peticion = clavesAlta_.esperar(
        clave, api_.crearConteo(eleccion->idDepartamento, eleccion->observaciones, clave));
    const auto idNuevo = co_await intentar(peticion);
    if (idNuevo) {
        // Reloading before opening puts the new count in the list that stays behind the detail.
        auto recarga = cargar();
        co_await std::move(recarga);
        auto apertura = abrir(*idNuevo);
        co_await std::move(apertura);
    } else {
        avisarFallaAlmacen(idNuevo, QStringLiteral("No se pudo crear el conteo: "));
    }
    // Both branches end here, so a failed creation also releases the flag.
    creando = false;
}

// The second load waits for the detail to finish, so the cards show what was counted or closed
// there.
QCoro::Task<> ConteosController::abrir(qint64 idConteo) {
    auto detalle = abrirDetalle(idConteo);
    co_await std::move(detalle);
    co_await cargar();
}

void ConteosController::regresar() {
    AppNav::popRouteOrFallback({QVariant(), QStringLiteral("/menu-almacen"), false});
}

} // namespace nuvra
