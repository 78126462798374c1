/*
 * Lets the user pick a sale or a quotation to link, with the given client's documents first.
 * mostrar loads the list, opens a full-screen modal with the body widget and hands back the chosen
 * document. The history is read once; from then on the body filters its own copy in memory,
 * without asking the service again. Text, type and client all go through the static
 * aplicarFiltros, and the body repaints its list from that result.
 */
#include "modulos/ventas/widgets/selector_documento_venta.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/boton_icono.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ventas/historial_ventas/historial_ventas_busqueda.h"
#include "services/api_ventas_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace nuvra {

namespace {

// The screen on top at this moment, or null without a navigator; callers take null as nowhere to
// show anything.
QWidget* contextoSelectorDocumento() {
    auto* nav = Navegador::actual();
    return nav ? nav->pantallaActual() : nullptr;
}

// Highest idVenta first; documents with equal ids keep the order in which they came.
void ordenarPorIdSelector(QList<VentaDocumentoResumen>& l) {
    std::stable_sort(l.begin(), l.end(),
                     [](const VentaDocumentoResumen& a, const VentaDocumentoResumen& b) { return a.idVenta > b.idVenta; });
}

} // namespace

// Leaves the client's documents in front, as they came, and appends those of the general list
// whose id is not there yet.
QList<VentaDocumentoResumen> SelectorDocumentoVenta::completarConTodos(const QList<VentaDocumentoResumen>& delCliente,
                                                                       const QList<VentaDocumentoResumen>& todos) {
    QList<VentaDocumentoResumen> r = delCliente;
    QSet<qint64> ids;
    for (const auto& d : delCliente)
        ids.insert(d.idVenta);
    for (const auto& d : todos) {
        if (ids.contains(d.idVenta)) continue;
        ids.insert(d.idVenta);
        r.push_back(d);
    }
    return r;
}

namespace {

// Asks for the client's history first and widens it when it falls short. An id below 1 means no
// client, and then only the general history is read. Either request may fail; cargarDocumentos
// catches that for both.
QCoro::Task<QList<VentaDocumentoResumen>> leerDocumentosSelector(ApiVentasService& api, qint64 idCliente) {
    QList<VentaDocumentoResumen> lista;
    if (idCliente >= 1) {
        FiltrosHistorialVentas f;
        f.idCliente = idCliente;
        auto consulta = api.obtenerHistorial(f);
        lista = co_await std::move(consulta);
    }
    // Reached with no client or with a client without documents; both get the full history, so
    // there is something to choose from.
    if (lista.isEmpty()) {
        auto consulta = api.obtenerHistorial();
        lista = co_await std::move(consulta);
    } else if (idCliente >= 1 && lista.size() < SelectorDocumentoVenta::kMinimoSinCompletar) {
        // The client has some documents but fewer than kMinimoSinCompletar: a second request adds
        // everyone else's after them.
        auto consulta = api.obtenerHistorial();
        const QList<VentaDocumentoResumen> todos = co_await std::move(consulta);
        lista = SelectorDocumentoVenta::completarConTodos(lista, todos);
    }
    co_return lista;
}

} // namespace

// nullopt means the load could not be done, while an empty list means it worked and there is
// nothing. mostrar needs the difference: the first has already been reported here, the second gets
// its own message.
QCoro::Task<std::optional<QList<VentaDocumentoResumen>>> SelectorDocumentoVenta::cargarDocumentos(qint64 idCliente) {
    auto* api = buscarSiExiste<ApiVentasService>();
    if (!api) co_return std::nullopt;
    const auto lista = co_await intentar(leerDocumentosSelector(*api, idCliente));
    if (!lista) {
        // The user may have left while the request was running; without a screen the failure is
        // not announced.
        if (contextoSelectorDocumento())
            avisarFallo(lista, {.titulo = QStringLiteral("Documento"),
                                .siNo = QStringLiteral("No se pudo cargar el historial"),
                                .texto = TextoDeFallo::fijo});
        co_return std::nullopt;
    }
    co_return *lista;
}

// Gives nullopt when the load fails, when no screen is left to open on or when there are no
// documents; otherwise it waits for the modal and passes on its result.
QCoro::Task<std::optional<VentaDocumentoResumen>> SelectorDocumentoVenta::mostrar(qint64 idCliente) {
    auto carga = cargarDocumentos(idCliente);
    const std::optional<QList<VentaDocumentoResumen>> renglones = co_await std::move(carga);
    if (!renglones) co_return std::nullopt;
    // Taken after the load, not before, because the screen on top may have changed during the
    // wait.
    QWidget* ctx = contextoSelectorDocumento();
    if (!ctx) co_return std::nullopt;
    if (renglones->isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Documento"), QStringLiteral("No hay ventas ni cotizaciones para vincular"));
        co_return std::nullopt;
    }
    const QList<VentaDocumentoResumen> lista = *renglones;
    ConstructorContenidoModal contenido = [lista, idCliente](PaginaModal& pagina) -> QWidget* {
        // The callback is kept by the body, so it watches the page through a QPointer and does
        // nothing if the page has already gone.
        QPointer<PaginaModal> p(&pagina);
        return new SelectorDocumentoVentaCuerpo(lista, idCliente, [p](const VentaDocumentoResumen& r) {
            // The value inside the any is a VentaDocumentoResumen, the same type that mostrar is
            // asked for below; changing one means changing both.
            if (p) p->cerrarCon(std::any(r));
        });
    };
    AppModalPantallaCompleta::Opciones<VentaDocumentoResumen> op;
    op.context = ctx;
    auto modal = AppModalPantallaCompleta::mostrar<VentaDocumentoResumen>(
        std::move(contenido), QStringLiteral(u"Vincular venta o cotización"), std::move(op));
    co_return co_await std::move(modal);
}

// Filters by type and text, then sorts. Without text, the client's documents form a first block.
// For client 8, ids 10 and 11 of theirs and 12 of another come out as 11, 10, 12; with a text that
// matches all three, as 12, 11, 10.
QList<VentaDocumentoResumen> SelectorDocumentoVenta::aplicarFiltros(const QList<VentaDocumentoResumen>& renglones,
                                                                    const QString& tipo, const QString& texto,
                                                                    qint64 idCliente) {
    QList<VentaDocumentoResumen> suyos;
    QList<VentaDocumentoResumen> otros;
    // Any search text switches the client block off: everything falls into otros and is ordered by
    // id alone.
    const bool porCliente = texto.trimmed().isEmpty() && idCliente >= 1;
    for (const auto& r : renglones) {
        // Only the document's type is put in upper case, so tipo has to arrive in capitals; empty
        // lets every type through.
        if (!tipo.isEmpty() && r.tipoDocumento.toUpper() != tipo) continue;
        if (!coincideTextoBusquedaHistorial(r, texto)) continue;
        if (porCliente && r.idCliente && *r.idCliente == idCliente)
            suyos.push_back(r);
        else
            otros.push_back(r);
    }
    ordenarPorIdSelector(suyos);
    ordenarPorIdSelector(otros);
    return suyos + otros;
}

// Builds the search field, the type chips and an area that alternates between the list and a
// notice. The first filtering comes last because it uses all of these pieces.
SelectorDocumentoVentaCuerpo::SelectorDocumentoVentaCuerpo(QList<VentaDocumentoResumen> renglones, qint64 idCliente,
                                                           std::function<void(const VentaDocumentoResumen&)> alElegir,
                                                           QWidget* parent)
    : QWidget(parent)
    , renglones_(std::move(renglones))
    , idCliente_(idCliente)
    , alElegir_(std::move(alElegir)) {
    setObjectName(QStringLiteral("selectorDocumentoVentaCuerpo"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);

    // Created before the field because the field's options take it as their end control.
    limpiar_ = new BotonIcono(QStringLiteral("close"), QStringLiteral(u"Limpiar búsqueda"),
                              QStringLiteral("limpiarBusqueda"), nullptr, 18);
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("busquedaCtrl");
    op.etiqueta = QStringLiteral("Buscar");
    op.pista = QStringLiteral(u"Buscar cliente, folio, monto, tipo o descripción…");
    op.iconoInicio = QStringLiteral("search");
    op.controlFinal = limpiar_;
    op.alCambiar = [this](const QString&) { aplicarFiltros_(); };
    auto* campo = new AppTextfieldRedondeado(op);
    // Null until the field is built; aplicarFiltros_ allows for that and takes the text as empty.
    busquedaCtrl_ = campo->lineaEdicion();
    connect(limpiar_, &QToolButton::clicked, this, [campo] { campo->setTexto(QString()); });
    col->addWidget(campo);

    auto* chips = new QWidget;
    auto* fila = new QHBoxLayout(chips);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(6);
    // The order must match the list of types in aplicarFiltros_, which marks the chips by
    // position.
    const std::tuple<QString, QString, QString> tipos[] = {
        {QStringLiteral("chipTodos"), QStringLiteral("Todos"), QString()},
        {QStringLiteral("chipVentas"), QStringLiteral("Ventas"), QStringLiteral("VENTA")},
        {QStringLiteral("chipCotizaciones"), QStringLiteral("Cotizaciones"), QStringLiteral("COTIZACION")}};
    for (const auto& [clave, texto, tipo] : tipos) {
        auto* chip = new QPushButton(texto);
        chip->setObjectName(clave);
        chip->setProperty("tipo", QStringLiteral("chip"));
        chip->setCheckable(true);
        // A structured binding cannot be captured by a lambda before C++20, so the type goes
        // through a plain variable.
        const QString t = tipo;
        connect(chip, &QPushButton::clicked, this, [this, t] { ponerTipo(t); });
        fila->addWidget(chip);
        chips_ << chip;
    }
    fila->addStretch();
    auto* desliza = new QScrollArea;
    desliza->setWidget(chips);
    desliza->setWidgetResizable(true);
    desliza->setFrameShape(QFrame::NoFrame);
    desliza->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixes the strip to the height of the chips plus 4 pixels; when they do not fit in width,
    // they scroll sideways.
    desliza->setFixedHeight(chips->sizeHint().height() + 4);
    col->addWidget(desliza);

    auto* areaW = new QWidget;
    area_ = new QStackedLayout(areaW);
    modelo_ = new QStandardItemModel(this);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaDocumentos"));
    lista_->setModel(modelo_);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->setWordWrap(true);
    // Rows wrap their text, so their heights differ and the view must measure each one.
    lista_->setUniformItemSizes(false);
    lista_->setStyleSheet(QStringLiteral("QListView::item { border-bottom: 1px solid palette(mid); padding: 6px; }"));
    connect(lista_, &QListView::clicked, this, [this](const QModelIndex& i) {
        // The row number is used directly as an index into filtrados_, so model and list have to
        // be filled together and in the same order.
        if (i.row() >= 0 && i.row() < filtrados_.size() && alElegir_) alElegir_(filtrados_[i.row()]);
    });
    // The list is page 0 of the area and the notice page 1; aplicarFiltros_ chooses between them
    // by number.
    area_->addWidget(lista_);
    auto* nada = new QLabel(QStringLiteral("No hay coincidencias"));
    nada->setObjectName(QStringLiteral("sinCoincidencias"));
    nada->setAlignment(Qt::AlignCenter);
    area_->addWidget(nada);
    col->addWidget(areaW, 1);
    aplicarFiltros_();
}

void SelectorDocumentoVentaCuerpo::ponerTipo(const QString& tipo) {
    tipo_ = tipo;
    aplicarFiltros_();
}

// Recomputes everything visible from the text, the type and the client: the clear button, the
// chips, the rows and the page shown. It runs on each keystroke and on each chip click.
void SelectorDocumentoVentaCuerpo::aplicarFiltros_() {
    const QString texto = busquedaCtrl_ ? busquedaCtrl_->text() : QString();
    limpiar_->setVisible(!texto.isEmpty());
    const QStringList tipos{QString(), QStringLiteral("VENTA"), QStringLiteral("COTIZACION")};
    // All chips are set again, which gives single choice without a button group. It also restores
    // the active one, since clicking a checked button unchecks it.
    for (int i = 0; i < chips_.size(); ++i)
        chips_[i]->setChecked(tipos[i] == tipo_);
    filtrados_ = SelectorDocumentoVenta::aplicarFiltros(renglones_, tipo_, texto, idCliente_);
    const auto& c = AppTheme::actual().colores;
    // The rows are remade from scratch in the order of filtrados_, which keeps the click handler's
    // index valid.
    modelo_->clear();
    for (const auto& r : filtrados_) {
        // Independent of the text: while searching, the client's documents lose their place at the
        // front but keep the highlighted icon.
        const bool suyo = r.idCliente && *r.idCliente == idCliente_;
        const bool cotizacion = r.tipoDocumento.toUpper() == u"COTIZACION";
        QStringList partes;
        if (!r.nombreCliente.trimmed().isEmpty()) partes << r.nombreCliente.trimmed();
        // State and total are always present; client and description join only when not blank.
        // With both blank the second line is just state and total, with one separator.
        partes << r.estadoDocumento << formatoMoneda(r.total);
        if (!r.descripcion.trimmed().isEmpty()) partes << r.descripcion.trimmed();
        auto* item = new QStandardItem(
            iconoMaterial(cotizacion ? QStringLiteral("request_quote") : QStringLiteral("receipt_long"),
                          suyo ? c.primary : c.onSurfaceVariant, 24),
            (r.tipoDocumento + u' ' + r.folio).trimmed() + u'\n' + partes.join(QStringLiteral(u" · ")));
        // Keeps with the row whether it belongs to the client, apart from its text and icon.
        item->setData(suyo, Qt::UserRole + 1);
        modelo_->appendRow(item);
    }
    area_->setCurrentIndex(filtrados_.isEmpty() ? 1 : 0);
}

} // namespace nuvra
