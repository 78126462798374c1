/*
 * Builds the page where a warehouse report is chosen, filtered and sent to PDF, share or CSV. The
 * controller found in the registry holds the page's state: clicks write to its properties, and
 * their notifiers queue a pass that rebuilds the filter card and then refreshes the type chips,
 * buttons and status line. Which filters appear depends on the definition of the selected report
 * type. Output clicks and date picks start coroutines through lanzar, and a picked date reaches
 * the screen by the same notifier route.
 */
#include "modulos/almacen/reportes/reportes_almacen_pantalla.h"

#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/dialogo_calendario.h"
#include "core/ui/fila_ajustable.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/almacen/reportes/reportes_almacen_controller.h"

#include <QToolButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <vector>

namespace nuvra {

namespace {

// Pregunta el día y lo pone en `valor`, con la hora que tenía; ligada al controlador.
QCoro::Task<> elegirDiaReporte(ReportesAlmacenController& c, QWidget* contexto, QDate minimo, QDate hoy, QDate inicial,
                               QString etiqueta, QString nombre,
                               QProperty<QDateTime> ReportesAlmacenController::*valor) {
    auto pregunta = pedirDiaCalendario(contexto, minimo, hoy, inicial, nombre, etiqueta);
    const std::optional<QDate> dia = co_await std::move(pregunta);
    // A dismissed calendar gives no day, so nothing is written, no notifier fires and the filter
    // card stays as it was.
    if (!dia) co_return;
    // The time is read after the wait, so it belongs to the value in force when the calendar
    // closes. If the property holds 23:59:59 and the user picks 7 March, the result is 7 March
    // 23:59:59, so moving the end of a period to another day keeps its time of day.
    const QDateTime anterior = (c.*valor).value();
    (c.*valor) = QDateTime(*dia, anterior.time());
}

QPushButton* chipReporteAlmacen(const QString& texto, const QString& nombre, bool elegido) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", QStringLiteral("chip"));
    b->setCheckable(true);
    b->setChecked(elegido);
    // Inside a dialog, Qt can let Enter press an auto-default button; with this off, a chip needs
    // its own click or key press.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QWidget* filaChipsReporteAlmacen(QList<QPushButton*> chips, const QString& nombre) {
    auto* w = new QWidget;
    w->setObjectName(nombre);
    auto* fila = new FilaAjustable(w, 8, Qt::AlignLeft);
    fila->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* c : chips)
        fila->addWidget(c);
    return w;
}

} // namespace

// Widgets are created first, then the two refresh closures, then the notifiers, and last the first
// paint and the scaffold that places the three cards. The page keeps no fields of its own: what
// must survive the constructor lives in lambda captures and shared pointers.
ReportesAlmacenPantalla::ReportesAlmacenPantalla(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("reportesAlmacenPantalla"));
    // A guarded pointer, because the click handlers and queued calls that copy it run long after
    // the constructor; each of them tests it before touching the controller.
    QPointer<ReportesAlmacenController> c(&buscar<ReportesAlmacenController>());
    QPointer<QWidget> yo(this);
    auto* volver = piezas_almacen::botonVolver(this, [c] {
        if (c) c->regresar();
    });

    // 1. El tipo.
    auto* picker = piezas_almacen::tarjeta(QStringLiteral("tarjetaTipoReporte"));
    auto* vPicker = new QVBoxLayout(picker);
    vPicker->setSpacing(10);
    vPicker->addWidget(piezas_almacen::etiqueta(QStringLiteral("Reporte"), QStringLiteral("tituloTipoReporte"), "tituloPequeno"));
    auto* zonaChips = new QWidget;
    zonaChips->setObjectName(QStringLiteral("chipsTipoReporte"));
    auto* filaChips = new FilaAjustable(zonaChips, 8, Qt::AlignLeft);
    filaChips->setContentsMargins(0, 0, 0, 0);
    // Each chip is kept beside its type so that pintar can move the checked mark without creating
    // the chips again.
    std::vector<std::pair<TipoReporteAlmacen, QPushButton*>> chips;
    // The available types are read once here. Later changes only alter which chip is checked, so a
    // change in what the user may see shows up when the page is next built.
    for (TipoReporteAlmacen t : c->tiposDisponibles()) {
        const DefinicionTipoReporte& d = definicionReporte(t);
        auto* chip = chipReporteAlmacen(d.titulo, QStringLiteral("chipReporte_") + d.clave, t == c->tipo.value());
        QObject::connect(chip, &QPushButton::clicked, chip, [c, t] {
            if (c) c->elegirTipo(t);
        });
        filaChips->addWidget(chip);
        chips.emplace_back(t, chip);
    }
    vPicker->addWidget(zonaChips);
    auto* descripcion = piezas_almacen::etiqueta({}, QStringLiteral("descripcionTipoReporte"), "cuerpoPequeno");
    descripcion->setProperty("tono", QStringLiteral("apagado"));
    vPicker->addWidget(descripcion);

    // 2. Los filtros, rehechos en cada cambio.
    auto* filtros = piezas_almacen::tarjeta(QStringLiteral("tarjetaFiltrosReporte"));
    auto* vFiltros = new QVBoxLayout(filtros);
    vFiltros->setSpacing(10);

    // 3. Las salidas.
    auto* acciones = new QWidget;
    acciones->setObjectName(QStringLiteral("accionesReporte"));
    auto* vAcciones = new QVBoxLayout(acciones);
    vAcciones->setContentsMargins(0, 0, 0, 0);
    vAcciones->setSpacing(8);
    auto* verPdf = piezas_almacen::boton(QStringLiteral("Ver PDF"), QStringLiteral("botonVerPdfReporte"),
                                         QStringLiteral("lleno"), QStringLiteral("picture_as_pdf"));
    auto* compartir = piezas_almacen::boton(QStringLiteral("Compartir PDF"), QStringLiteral("botonCompartirPdfReporte"),
                                            QStringLiteral("contorno"), QStringLiteral("share"));
    auto* csv = piezas_almacen::boton(QStringLiteral("Excel (CSV)"), QStringLiteral("botonCsvReporte"),
                                      QStringLiteral("contorno"), QStringLiteral("table_view"));
    // The three buttons share this wiring and differ only in the SalidaReporte they pass to
    // generar. The button is also the context object, so the connection ends with it.
    const auto salida = [c](QPushButton* b, SalidaReporte s) {
        QObject::connect(b, &QPushButton::clicked, b, [c, s] {
            if (c) lanzar(c->generar(s), QStringLiteral("Reportes de almacén"));
        });
    };
    salida(verPdf, SalidaReporte::verPdf);
    salida(compartir, SalidaReporte::compartirPdf);
    salida(csv, SalidaReporte::csv);
    vAcciones->addWidget(filaChipsReporteAlmacen({verPdf, compartir, csv}, QStringLiteral("botonesReporte")));
    auto* progreso = new QProgressBar;
    progreso->setObjectName(QStringLiteral("progresoReporte"));
    // Equal minimum and maximum put the bar in Qt's busy mode, which shows activity without a
    // percentage.
    progreso->setRange(0, 0);
    progreso->setTextVisible(false);
    progreso->setMaximumHeight(4);
    vAcciones->addWidget(progreso);
    auto* ultimo = piezas_almacen::etiqueta({}, QStringLiteral("ultimoReporte"), "cuerpoPequeno");
    vAcciones->addWidget(ultimo);

    // Rebuilds the whole card from the controller's values, so the filter widgets hold no state
    // worth saving. A new filter must read its starting value from the controller and write
    // changes back to it, or the next rebuild loses what the user chose.
    auto rehacerFiltros = [c, vFiltros, yo] {
        if (!c || !yo) return;
        piezas_almacen::vaciar(vFiltros);
        const DefinicionTipoReporte& d = definicionReporte(c->tipo.value());
        vFiltros->addWidget(piezas_almacen::etiqueta(QStringLiteral("Filtros"), QStringLiteral("tituloFiltrosReporte"),
                                                     "tituloPequeno"));
        // The list comparison is exact: a report whose only filter is conteoCiego still gets this
        // message, and its checkbox is added further down.
        if (d.filtros.isEmpty() || d.filtros == QList<FiltroReporte>{FiltroReporte::conteoCiego}) {
            vFiltros->addWidget(piezas_almacen::etiqueta(QStringLiteral("Este reporte no necesita filtros."),
                                                         QStringLiteral("sinFiltrosReporte")));
        }
        const QDate hoy = ahora().date();
        // The earliest day offered is 1 January five years back: on 7 March 2025 it is 1 January
        // 2020. It is worked out again on each rebuild.
        const QDate minimo(hoy.year() - 5, 1, 1);
        // The pointer to member lets one builder serve desde, hasta and fecha: the same pointer
        // reads the label's date now and tells elegirDiaReporte where to write later.
        const auto campoFecha = [c, yo, hoy, minimo](const QString& etiqueta, const QString& nombre,
                                                     QProperty<QDateTime> ReportesAlmacenController::*valor) {
            auto* b = piezas_almacen::boton(etiqueta + QStringLiteral(": ") + fechaCortaAlmacen((c.data()->*valor).value()),
                                            nombre, QStringLiteral("contorno"), QStringLiteral("calendar_today"));
            QObject::connect(b, &QPushButton::clicked, b, [c, yo, hoy, minimo, etiqueta, nombre, valor] {
                if (!c || !yo) return;
                const QDate actual = (c.data()->*valor).value().date();
                // A stored day later than today opens the calendar on today, which is also the day
                // passed as its upper limit. The stored value itself changes only if the user
                // picks a day.
                const QDate inicial = actual > hoy ? hoy : actual;
                lanzar(elegirDiaReporte(*c, yo, minimo, hoy, inicial, etiqueta, nombre, valor),
                       QStringLiteral("Reportes de almacén"));
            });
            return b;
        };
        if (d.tieneFiltro(FiltroReporte::rango))
            vFiltros->addWidget(filaChipsReporteAlmacen(
                {campoFecha(QStringLiteral("Desde"), QStringLiteral("campoDesdeReporte"), &ReportesAlmacenController::desde),
                 campoFecha(QStringLiteral("Hasta"), QStringLiteral("campoHastaReporte"), &ReportesAlmacenController::hasta)},
                QStringLiteral("rangoReporte")));
        if (d.tieneFiltro(FiltroReporte::fecha))
            vFiltros->addWidget(campoFecha(QStringLiteral("Inventario al cierre del día"), QStringLiteral("campoFechaReporte"),
                                           &ReportesAlmacenController::fecha));
        const auto lista = [vFiltros](const QString& titulo, const QString& nombre, QList<QPair<QString, qint64>> opciones,
                                      std::optional<qint64> elegido, std::function<void(std::optional<qint64>)> poner) {
            vFiltros->addWidget(piezas_almacen::etiqueta(titulo, nombre + QStringLiteral("Etiqueta"), "etiquetaMediana"));
            auto* combo = new QComboBox;
            combo->setObjectName(nombre);
            combo->addItem(QStringLiteral("Todos"));
            for (const auto& [texto, id] : opciones) {
                combo->addItem(texto, id);
                if (elegido == id) combo->setCurrentIndex(combo->count() - 1);
            }
            // The activated signal answers only to the user, not to setCurrentIndex, so filling
            // the combo never writes back to the controller.
            QObject::connect(combo, &QComboBox::activated, combo, [combo, poner](int i) {
                const QVariant v = combo->itemData(i);
                poner(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
            });
            vFiltros->addWidget(combo);
        };
        if (d.tieneFiltro(FiltroReporte::departamento)) {
            QList<QPair<QString, qint64>> op;
            for (const Departamento& dep : c->departamentos.value())
                if (dep.idDepartamento) op.append({dep.nombreDepartamento, *dep.idDepartamento});
            lista(QStringLiteral("Departamento"), QStringLiteral("departamentoReporte"), op, c->idDepartamento.value(),
                  [c](std::optional<qint64> id) {
                      if (c) c->idDepartamento = id;
                  });
        }
        if (d.tieneFiltro(FiltroReporte::proveedor)) {
            QList<QPair<QString, qint64>> op;
            for (const Proveedor& pr : c->proveedores.value())
                if (pr.idProveedor) op.append({pr.nombreProveedor, *pr.idProveedor});
            lista(QStringLiteral("Proveedor"), QStringLiteral("proveedorReporte"), op, c->idProveedor.value(),
                  [c](std::optional<qint64> id) {
                      if (c) c->idProveedor = id;
                  });
        }
        if (d.tieneFiltro(FiltroReporte::agrupar)) {
            QList<QPushButton*> segmentos;
            QList<QPair<QString, QString>> op{{QStringLiteral("Artículo"), QStringLiteral("articulo")},
                                              {QStringLiteral("Departamento"), QStringLiteral("departamento")}};
            // The profit report groups by article or department only; other reports with this
            // filter also offer the day.
            if (d.tipo != TipoReporteAlmacen::utilidad) op.append({QStringLiteral("Día"), QStringLiteral("dia")});
            for (const auto& [texto, valor] : op) {
                auto* b = chipReporteAlmacen(texto, QStringLiteral("agrupar_") + valor, c->agrupar.value() == valor);
                // A named copy, because a lambda cannot capture a structured binding before C++20.
                const QString v = valor;
                QObject::connect(b, &QPushButton::clicked, b, [c, v] {
                    if (c) c->agrupar = v;
                });
                segmentos << b;
            }
            vFiltros->addWidget(filaChipsReporteAlmacen(segmentos, QStringLiteral("agruparReporte")));
        }
        if (d.tieneFiltro(FiltroReporte::top)) {
            QList<QPushButton*> segmentos;
            // ParametrosReporte starts at 50, one of these three. A value outside the list would
            // leave every chip unchecked.
            for (int n : {20, 50, 100}) {
                auto* b = chipReporteAlmacen(QStringLiteral("Top %1").arg(n), QStringLiteral("top_%1").arg(n), c->top.value() == n);
                QObject::connect(b, &QPushButton::clicked, b, [c, n] {
                    if (c) c->top = n;
                });
                segmentos << b;
            }
            vFiltros->addWidget(filaChipsReporteAlmacen(segmentos, QStringLiteral("topReporte")));
        }
        const auto interruptor = [vFiltros](const QString& texto, const QString& nombre, bool valor,
                                            std::function<void(bool)> poner) {
            auto* s = new QCheckBox(texto);
            s->setObjectName(nombre);
            // Set before toggled is connected, so showing the stored value does not call poner.
            s->setChecked(valor);
            QObject::connect(s, &QCheckBox::toggled, s, [poner](bool v) { poner(v); });
            vFiltros->addWidget(s);
        };
        if (d.tieneFiltro(FiltroReporte::detalle))
            interruptor(QStringLiteral("Incluir artículos de cada ingreso"), QStringLiteral("detalleReporte"),
                        c->detalle.value(), [c](bool v) {
                            if (c) c->detalle = v;
                        });
        if (d.tieneFiltro(FiltroReporte::conteoCiego)) {
            interruptor(QStringLiteral("Conteo a ciegas"), QStringLiteral("conteoCiegoReporte"), c->conteoCiego.value(),
                        [c](bool v) {
                            if (c) c->conteoCiego = v;
                        });
            auto* ayuda = piezas_almacen::etiqueta(QStringLiteral("No imprime el stock del sistema para que se cuente sin sesgo"),
                                                   QStringLiteral("ayudaConteoCiegoReporte"), "cuerpoPequeno");
            ayuda->setProperty("tono", QStringLiteral("apagado"));
            vFiltros->addWidget(ayuda);
        }
    };

    // Refreshes the widgets that live as long as the page, in place. It does not check the page
    // itself: it relies on being called from the constructor or from a queued call bound to the
    // page.
    auto pintar = [c, chips, descripcion, verPdf, compartir, csv, progreso, ultimo] {
        if (!c) return;
        for (const auto& [t, chip] : chips)
            chip->setChecked(t == c->tipo.value());
        descripcion->setText(definicionReporte(c->tipo.value()).descripcion);
        const bool corriendo = c->generando.value();
        // All three outputs are disabled while one is being generated, so a second click cannot
        // start another run from this page.
        for (QPushButton* b : {verPdf, compartir, csv})
            b->setEnabled(!corriendo);
        progreso->setVisible(corriendo);
        const auto u = c->ultimo.value();
        // The last result stays hidden until there is one, and again while a new report is
        // running.
        ultimo->setVisible(u && !corriendo);
        if (u) ultimo->setText(textoUltimoReporteAlmacen(*u));
    };

    // Un solo repintado por vuelta del ciclo aunque cambien varios valores juntos.
    auto pendiente = std::make_shared<bool>(false);
    // The flag is shared by all the notifiers. If desde and hasta change together, the first
    // queues the pass and the second returns at once. It is lowered before the rebuild starts, so
    // a change made during the rebuild queues a new pass instead of being lost.
    auto alCambiar = [yo, pendiente, rehacerFiltros, pintar] {
        if (*pendiente || !yo) return;
        *pendiente = true;
        // Queued, so the rebuild waits until the click handler that changed the value has
        // returned, rather than replacing a button that is still emitting its signal. With the
        // page as context, Qt drops the call if the page is destroyed first.
        QMetaObject::invokeMethod(
            yo, [pendiente, rehacerFiltros, pintar] {
                *pendiente = false;
                rehacerFiltros();
                pintar();
            },
            Qt::QueuedConnection);
    };
    // A QPropertyNotifier unsubscribes when destroyed, so they must be stored for the page to keep
    // hearing changes. A new controller property shown on this page needs its own entry here.
    auto notificadores = std::make_shared<std::vector<QPropertyNotifier>>();
    notificadores->push_back(c->tipo.addNotifier(alCambiar));
    notificadores->push_back(c->desde.addNotifier(alCambiar));
    notificadores->push_back(c->hasta.addNotifier(alCambiar));
    notificadores->push_back(c->fecha.addNotifier(alCambiar));
    notificadores->push_back(c->idDepartamento.addNotifier(alCambiar));
    notificadores->push_back(c->idProveedor.addNotifier(alCambiar));
    notificadores->push_back(c->agrupar.addNotifier(alCambiar));
    notificadores->push_back(c->top.addNotifier(alCambiar));
    notificadores->push_back(c->detalle.addNotifier(alCambiar));
    notificadores->push_back(c->conteoCiego.addNotifier(alCambiar));
    notificadores->push_back(c->generando.addNotifier(alCambiar));
    notificadores->push_back(c->departamentos.addNotifier(alCambiar));
    notificadores->push_back(c->proveedores.addNotifier(alCambiar));
    notificadores->push_back(c->ultimo.addNotifier(alCambiar));
    // Ends the subscriptions with the page, so a controller that outlives it no longer calls
    // alCambiar.
    QObject::connect(this, &QObject::destroyed, [notificadores] { notificadores->clear(); });
    // addNotifier does not call its function on registration, so the first fill is done by hand,
    // and directly rather than queued, so the cards already have their content when the scaffold
    // receives them.
    rehacerFiltros();
    pintar();

    AppModuloResponsiveScaffold::Datos datos;
    datos.tituloBarra = QStringLiteral("Reportes de almacén");
    datos.tituloPanel = QStringLiteral("Reportes en PDF carta o Excel");
    datos.descripcion =
        QStringLiteral("Elige el reporte, ajusta los filtros y ábrelo, compártelo o descárgalo en CSV para Excel.");
    datos.botonInicial = volver;
    datos.entradas << picker << filtros << acciones;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(new AppModuloResponsiveScaffold(datos, this));
}

} // namespace nuvra
