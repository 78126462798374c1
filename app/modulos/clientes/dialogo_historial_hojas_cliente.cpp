/*
 * Lets the user choose a period and a set of branches for a client's sheet history, and provides
 * the functions that label that choice and filter sheets by it. One EstadoHistorialHojas, held by
 * shared_ptr, links the page content, the action buttons and the calendar coroutines. Handlers
 * change that state first and then call redibujar, which copies it to the widgets, so the filter
 * is built from the state and not from the widgets. The dialog returns just the choice; applying
 * it to a list of sheets is a separate call.
 */
#include "modulos/clientes/dialogo_historial_hojas_cliente.h"

#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/dialogo_calendario.h"
#include "core/ui/fila_ajustable.h"
#include "marco/lanzar.h"
#include "modulos/clientes/dialogo_rango_fechas_reporte.h"
#include "modulos/clientes/fila_fecha_reporte.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace nuvra {

namespace {

// Folds a missing id and ids below 1 into nullopt, the same value the "Sin sucursal" box carries,
// so plain equality is enough to match. An id of 0 gives nullopt; an id of 7 stays 7.
IdSucursalFiltro sucursalDeHoja(const CrmServicio& h) {
    if (!h.idSucursal || *h.idSucursal < 1) return std::nullopt;
    return h.idSucursal;
}

QString nombreSucursalFiltro(const ClienteSucursal& s) {
    const QString nombre = s.nombreSucursal.trimmed();
    return nombre.isEmpty() ? QStringLiteral("Sucursal #%1").arg(s.idSucursal.value_or(0)) : nombre;
}

// Lo que la página va cambiando mientras está abierta; lo comparten el contenido y las acciones.
struct EstadoHistorialHojas {
    // Must be filled before the content is built, because the boxes are created once from this
    // list.
    QList<ClienteSucursal> sucursales;
    QDate desde = rangoDefaultDesde();
    QDate hasta = rangoDefaultHasta();
    bool todas = true;
    // Holds the ids in the order they were ticked, without repeats. It is empty while todas is
    // true, since ticking that box clears it and the branch boxes are then disabled.
    QList<IdSucursalFiltro> elegidas;
    bool abierta = true;

    // These pointers do not own the widgets. filaDesde also tells redibujar whether there is still
    // something to draw.
    FilaFechaReporte* filaDesde = nullptr;
    FilaFechaReporte* filaHasta = nullptr;
    QCheckBox* chkTodas = nullptr;
    // La primera es "Sin sucursal"; las demás, las sucursales ofrecidas.
    QList<std::pair<IdSucursalFiltro, QCheckBox*>> casillas;

    // Removing before adding keeps an id from appearing twice: with [3, 7], ticking 3 again gives
    // [7, 3].
    void alternar(const IdSucursalFiltro& id, bool marcada) {
        elegidas.removeAll(id);
        if (marcada) elegidas << id;
    }

    // Copies the whole state to the widgets. It does nothing once the content is destroyed,
    // because filaDesde is null by then.
    void redibujar() {
        if (!filaDesde) return;
        filaDesde->ponerFecha(desde);
        filaHasta->ponerFecha(hasta);
        // setChecked emits toggled when the value changes, and the toggled handlers call back into
        // this method. The blockers let the boxes change on screen without altering elegidas or
        // re-entering here.
        const QSignalBlocker b(chkTodas);
        chkTodas->setChecked(todas);
        for (const auto& [id, casilla] : casillas) {
            const QSignalBlocker bc(casilla);
            // With todas on, the branch boxes show unticked and disabled; with it off, they mirror
            // elegidas.
            casilla->setChecked(!todas && elegidas.contains(id));
            casilla->setEnabled(!todas);
        }
    }
};

// Ligadas al contenido del diálogo: si se borra mientras el calendario está abierto, terminan ahí.
QCoro::Task<> elegirDesdeHistorialHojas(QWidget& ancla, std::shared_ptr<EstadoHistorialHojas> e) {
    // The shared_ptr is taken by value so the state outlives the page while the calendar is still
    // waiting for an answer.
    auto pregunta = pedirDiaCalendario(&ancla, primerDiaHistorialReporte(), ultimoDiaCalendarioReporte(), e->desde,
                                       QStringLiteral("calendarioDesde"));
    const auto dia = co_await std::move(pregunta);
    // No day chosen, or a page already gone, leaves the period as it was.
    if (!dia || !e->abierta) co_return;
    e->desde = *dia;
    // Keeps the start from passing the end by dragging the end along. With 2024-01-01 to
    // 2024-03-05, choosing 2024-04-10 as start gives 2024-04-10 to 2024-04-10.
    if (e->hasta < e->desde) e->hasta = e->desde;
    e->redibujar();
}

QCoro::Task<> elegirHastaHistorialHojas(QWidget& ancla, std::shared_ptr<EstadoHistorialHojas> e) {
    // The calendar's lower limit is desde, so the day it opens on must not fall before it. That
    // same limit is why no correction of desde follows the answer.
    const QDate inicial = e->hasta < e->desde ? e->desde : e->hasta;
    auto pregunta = pedirDiaCalendario(&ancla, e->desde, ultimoDiaCalendarioReporte(), inicial,
                                       QStringLiteral("calendarioHasta"));
    const auto dia = co_await std::move(pregunta);
    if (!dia || !e->abierta) co_return;
    e->hasta = *dia;
    e->redibujar();
}

// Builds the rows from the state, stores pointers to those that will change, and draws them once
// at the end. The handlers use raiz as context, so Qt drops their connections when it is
// destroyed.
QWidget* contenidoHistorialHojas(const std::shared_ptr<EstadoHistorialHojas>& e) {
    auto* raiz = new QWidget;
    raiz->setObjectName(QStringLiteral("contenidoHistorialHojas"));
    auto* columna = new QVBoxLayout(raiz);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);
    // Al cerrarse la página, los calendarios que sigan abiertos ya no cambian nada.
    QObject::connect(raiz, &QObject::destroyed, [e] {
        e->abierta = false;
        e->filaDesde = nullptr;
        e->casillas.clear();
    });

    auto* atajos = new FilaAjustable(nullptr, 8, Qt::AlignLeft);
    const auto chip = [&](const QString& texto, const QString& nombre, auto accion) {
        auto* b = new QPushButton(texto);
        b->setObjectName(nombre);
        b->setProperty("tipo", QStringLiteral("chip"));
        // Captures copies of the state pointer and the action, since the click comes long after
        // the locals of this function are gone. The chips change the dates and leave the branches
        // alone.
        QObject::connect(b, &QPushButton::clicked, raiz, [e, accion] {
            accion(*e);
            e->redibujar();
        });
        atajos->addWidget(b);
    };
    chip(QStringLiteral(u"Este año"), QStringLiteral("chipEsteAnio"), [](EstadoHistorialHojas& s) {
        s.desde = rangoDefaultDesde();
        s.hasta = rangoDefaultHasta();
    });
    chip(QStringLiteral(u"Últimos 90 días"), QStringLiteral("chipUltimos90Dias"), [](EstadoHistorialHojas& s) {
        // The end is set first because the start is counted back from it.
        s.hasta = rangoDefaultHasta();
        s.desde = desdeUltimos90DiasReporte(s.hasta);
    });
    chip(QStringLiteral("Todo el historial"), QStringLiteral("chipTodoHistorial"), [](EstadoHistorialHojas& s) {
        s.desde = primerDiaHistorialReporte();
        s.hasta = rangoDefaultHasta();
    });
    columna->addLayout(atajos);

    e->filaDesde = new FilaFechaReporte(QStringLiteral("Desde"), QStringLiteral("filaDesde"));
    e->filaHasta = new FilaFechaReporte(QStringLiteral("Hasta"), QStringLiteral("filaHasta"));
    columna->addWidget(e->filaDesde);
    columna->addWidget(e->filaHasta);
    QObject::connect(e->filaDesde, &QPushButton::clicked, raiz, [e, raiz] {
        lanzar(elegirDesdeHistorialHojas(*raiz, e), QStringLiteral("DialogoHistorialHojasCliente"));
    });
    QObject::connect(e->filaHasta, &QPushButton::clicked, raiz, [e, raiz] {
        lanzar(elegirHastaHistorialHojas(*raiz, e), QStringLiteral("DialogoHistorialHojasCliente"));
    });

    auto* linea = new QFrame;
    linea->setProperty("divisor", true);
    columna->addWidget(linea);

    e->chkTodas = new QCheckBox(QStringLiteral("Todas las sucursales / lugares"));
    e->chkTodas->setObjectName(QStringLiteral("chkTodasSucursales"));
    // Ticking forgets the individual choices, so unticking later starts with no branch selected
    // instead of bringing back the old ones.
    QObject::connect(e->chkTodas, &QCheckBox::toggled, raiz, [e](bool marcada) {
        e->todas = marcada;
        if (marcada) e->elegidas.clear();
        e->redibujar();
    });
    columna->addWidget(e->chkTodas);

    // Adds one box with an optional address line under it, and records it in casillas so redibujar
    // can reach it by id.
    const auto casilla = [&](const IdSucursalFiltro& id, const QString& titulo, const QString& nombre,
                             const QString& detalle) {
        auto* c = new QCheckBox(titulo);
        c->setObjectName(nombre);
        QObject::connect(c, &QCheckBox::toggled, raiz, [e, id](bool marcada) {
            e->alternar(id, marcada);
            e->redibujar();
        });
        columna->addWidget(c);
        if (!detalle.isEmpty()) {
            auto* d = new QLabel(detalle);
            d->setObjectName(nombre + QStringLiteral("Direccion"));
            d->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
            d->setWordWrap(true);
            // Alineado con el texto de su casilla.
            d->setContentsMargins(28, 0, 0, 0);
            columna->addWidget(d);
        }
        e->casillas << std::pair{id, c};
    };
    casilla(std::nullopt, QStringLiteral("Sin sucursal"), QStringLiteral("chkSinSucursal"), QString());
    int ofrecidas = 0;
    for (const ClienteSucursal& s : e->sucursales) {
        // Hidden branches are not offered. Neither are those without an id of at least 1, which
        // would be mixed up with "Sin sucursal"; this check also guarantees a value for the
        // dereference below.
        if (s.estaOculto() || s.idSucursal.value_or(0) < 1) continue;
        ++ofrecidas;
        casilla(s.idSucursal, nombreSucursalFiltro(s), QStringLiteral("chkSucursal%1").arg(*s.idSucursal),
                s.direccionTexto.trimmed());
    }
    // Counts the branches offered, not those received, so a client whose branches are all hidden
    // gets the notice too. "Sin sucursal" can still be ticked.
    if (ofrecidas == 0) {
        auto* vacio = new QLabel(QStringLiteral("Este cliente no tiene sucursales"));
        vacio->setObjectName(QStringLiteral("sinSucursalesCliente"));
        vacio->setProperty("estiloTexto", QStringLiteral("cuerpoMediano"));
        vacio->setWordWrap(true);
        columna->addWidget(vacio);
    }
    columna->addStretch(1);
    // First drawing: puts the initial dates and ticks on widgets that were created blank.
    e->redibujar();
    return raiz;
}

} // namespace

// Goes from the broadest case to the narrowest, and todas wins over whatever ids holds. Two ids
// give "2 sucursales", even if one of them is nullopt.
QString etiquetaFiltroSucursales(const QList<ClienteSucursal>& sucursales, const QList<IdSucursalFiltro>& ids,
                                 bool todas) {
    if (todas) return QStringLiteral("Todas las sucursales");
    if (ids.isEmpty()) return QStringLiteral("Sin sucursales");
    if (ids.size() > 1) return QStringLiteral("%1 sucursales").arg(ids.size());
    const IdSucursalFiltro& id = ids.first();
    if (!id) return QStringLiteral("Sin sucursal");
    for (const ClienteSucursal& s : sucursales) {
        // The nullopt case has already returned, so a branch without an id cannot match here.
        if (s.idSucursal != id) continue;
        const QString nombre = s.nombreSucursal.trimmed();
        if (!nombre.isEmpty()) return nombre;
        // A matching branch with a blank name ends the search and falls to the number: id 7 gives
        // "Sucursal #7".
        break;
    }
    return QStringLiteral("Sucursal #%1").arg(*id);
}

// An empty ids with todas off gives an empty list, not the full one.
QList<CrmServicio> filtrarHojasPorSucursales(const QList<CrmServicio>& hojas, const QList<IdSucursalFiltro>& ids,
                                             bool todas) {
    if (todas) return hojas;
    QList<CrmServicio> r;
    for (const CrmServicio& h : hojas)
        if (ids.contains(sucursalDeHoja(h))) r << h;
    return r;
}

QCoro::Task<std::optional<FiltroHistorialHojasCliente>>
mostrarDialogoHistorialHojasCliente(QWidget* context, QList<ClienteSucursal> sucursales, QString titulo) {
    // A new state per call is what makes each opening start from the default period and all
    // branches.
    auto e = std::make_shared<EstadoHistorialHojas>();
    e->sucursales = std::move(sucursales);
    ConstructorAccionesModal acciones = [e](PaginaModal& pagina) -> QList<QWidget*> {
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
        cancelar->setObjectName(QStringLiteral("btnCancelar"));
        cancelar->setProperty("tipo", QStringLiteral("texto"));
        auto* generar = new QPushButton(QStringLiteral("Generar PDF"));
        generar->setObjectName(QStringLiteral("btnGenerarPdf"));
        generar->setProperty("tipo", QStringLiteral("lleno"));
        // The buttons reach the page through a QPointer, which turns null if the page is destroyed
        // before a click is handled.
        QPointer<PaginaModal> p(&pagina);
        QObject::connect(cancelar, &QPushButton::clicked, cancelar, [p] {
            if (p) p->cerrarCon(std::any());
        });
        QObject::connect(generar, &QPushButton::clicked, generar, [p, e] {
            if (!p) return;
            // With no branch chosen the page stays open and warns, so the result never carries an
            // empty selection with todas off.
            if (!e->todas && e->elegidas.isEmpty()) {
                AppSnackbar::validacion(QStringLiteral("Elige al menos una sucursal o marca Todas"), p);
                return;
            }
            FiltroHistorialHojasCliente f;
            f.desde = e->desde;
            f.hasta = e->hasta;
            f.todasLasSucursales = e->todas;
            f.idsSucursales = e->elegidas;
            // The label is fixed now, from the same values that travel in the filter, so both
            // describe the same choice.
            f.etiquetaSucursales = etiquetaFiltroSucursales(e->sucursales, e->elegidas, e->todas);
            p->cerrarCon(std::any(f));
        });
        return {cancelar, generar};
    };
    ConstructorContenidoModal contenido = [e](PaginaModal&) { return contenidoHistorialHojas(e); };
    auto tarea = AppModalPantallaCompleta::mostrarConAcciones<FiltroHistorialHojasCliente>(
        acciones, contenido, titulo, context);
    co_return co_await std::move(tarea);
}

} // namespace nuvra
