/*
 * Shows a sheet that adds one article to an open order or to a new one. mostrar opens it and
 * waits; the constructor builds the widgets and starts cargarPedidos, which moves a three-page
 * stack from loading to error or list. Pressing a row runs agregarA or crearPedido, and both
 * validate the quantity and hand their request to escribir_. That method locks the sheet, closes
 * it with a result on success, and reports and unlocks on failure. The rows are rebuilt from
 * pedidos_ and guardando_, so a change in either shows after the next mostrarPedidos_.
 */
#include "modulos/proveedores/pedidos/hojas/agregar_articulo_a_pedido_sheet.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/boton_fila.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "marco/registro.h"
#include "modulos/proveedores/pedidos/dialogos_pedido.h"
#include "services/api_pedido_proveedor_service.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

namespace {

// Origin label passed with each coroutine this sheet launches.
const QString kOrigenHojaPedido = QStringLiteral("AgregarArticuloAPedido");

// Un renglón tocable: icono, título y detalle, y al final su icono o el indicador.
QPushButton* filaHojaPedido(const QString& nombre, const QString& icono, const QString& titulo,
                            const QString& detalle, bool guardando,
                            std::optional<QColor> color = std::nullopt) {
    auto* b = new BotonFila;
    b->setObjectName(nombre);
    const auto& c = AppTheme::actual().colores;
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(12, 8, 12, 8);
    h->setSpacing(12);
    auto* i = new QLabel;
    i->setPixmap(iconoMaterial(icono, color.value_or(c.onSurfaceVariant), 22).pixmap(22));
    h->addWidget(i);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    auto* t = new QLabel(titulo);
    t->setProperty("estiloTexto", nombreRolTexto(RolTexto::tituloPequeno));
    t->setTextFormat(Qt::PlainText);
    textos->addWidget(t);
    // Without a detail no label is added, so the title stays alone in the row, as in the new order
    // one.
    if (!detalle.isEmpty())
        textos->addWidget(textoDePedido(detalle, RolTexto::cuerpoPequeno, "detallePedido"));
    h->addLayout(textos, 1);
    if (guardando) {
        h->addWidget(new IndicadorCircular(16, 2));
    } else {
        auto* mas = new QLabel;
        mas->setPixmap(
            iconoMaterial(QStringLiteral("add"), color.value_or(c.onSurfaceVariant), 20).pixmap(20));
        h->addWidget(mas);
    }
    // A disabled button emits no clicked, so a second press cannot start another write while one
    // is running.
    b->setEnabled(!guardando);
    return b;
}

} // namespace

double AgregarArticuloAPedidoSheet::cantidadInicial(const ArticuloListaItem& a) {
    if (a.esServicio) return 1;
    const double falta = a.stockMinimo - a.stock;
    return falta > 0 ? falta : 1;
}

// A title made only of spaces counts as empty: order 42 with such a title reads "Pedido #42".
QString AgregarArticuloAPedidoSheet::tituloDe(qint64 idPedido, const QString& titulo) {
    const QString t = titulo.trimmed();
    return t.isEmpty() ? QStringLiteral("Pedido #") + QString::number(idPedido) : t;
}

AgregarArticuloAPedidoSheet::AgregarArticuloAPedidoSheet(QWidget* ventana, ArticuloListaItem articulo,
                                                         bool cargar)
    : DialogoTarjeta(ventana, 460)
    , articulo_(std::move(articulo))
    , api_(buscar<ApiPedidoProveedorService>()) {
    setObjectName(QStringLiteral("hojaAgregarAPedido"));
    auto* cabeza = new QHBoxLayout;
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(
        textoDePedido(QStringLiteral("Agregar a pedido"), RolTexto::tituloGrande, "tituloHojaPedido"));
    auto* articuloTexto = textoDePedido(articulo_.nombre + u'\n' + QStringLiteral("SKU: ") + articulo_.sku,
                                        RolTexto::cuerpoMediano, "articuloHojaPedido");
    // Limits the article text to three lines plus 4 pixels, so a long name cannot push the list
    // down: a line spacing of 16 gives 52.
    articuloTexto->setMaximumHeight(articuloTexto->fontMetrics().lineSpacing() * 3 + 4);
    textos->addWidget(articuloTexto);
    cabeza->addLayout(textos, 1);
    cerrar_ = new BotonIcono(QStringLiteral("close"), QStringLiteral("Cerrar"),
                             QStringLiteral("ibtnCerrarAgregarPedido"));
    // Closing with an empty any makes mostrar return nullopt.
    connect(cerrar_, &QToolButton::clicked, this, [this] { cerrarCon({}); });
    cabeza->addWidget(cerrar_, 0, Qt::AlignTop);
    columna()->addLayout(cabeza);

    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("txtCantidadPedido");
    op.etiqueta = QStringLiteral("Cantidad a pedir");
    op.pista = QStringLiteral("Cantidad a pedir");
    op.teclado = Qt::ImhFormattedNumbersOnly;
    op.autofocus = true;
    auto* campo = new AppTextfieldRedondeado(op);
    // cantidad_ later reads this same text back with parsearMontoCapturado, so the format written
    // here has to be one that parser accepts.
    campo->setTexto(formatoCantidadStock(cantidadInicial(articulo_)));
    cantidad_campo_ = campo->lineaEdicion();
    columna()->addWidget(campo);
    auto* divisor = new QFrame;
    divisor->setProperty("divisor", true);
    columna()->addWidget(divisor);

    // The page numbers used elsewhere come from the order of the addWidget calls: 0 loading, 1
    // error, 2 list. Inserting a page between them means changing each setCurrentIndex.
    pila_ = new QStackedWidget;
    auto* cargando = new QWidget;
    auto* vc = new QVBoxLayout(cargando);
    vc->addWidget(new IndicadorCircular(28, 3), 0, Qt::AlignCenter);
    pila_->addWidget(cargando);
    auto* paginaError = new QWidget;
    auto* ve = new QVBoxLayout(paginaError);
    error_ = textoDePedido(QString(), RolTexto::cuerpoMediano, "errorPedidosAbiertos");
    error_->setAlignment(Qt::AlignCenter);
    auto* reintentar = new QPushButton(QStringLiteral("Reintentar"));
    reintentar->setObjectName(QStringLiteral("reintentarPedidosAbiertos"));
    connect(reintentar, &QPushButton::clicked, this, [this] { lanzar(cargarPedidos(), kOrigenHojaPedido); });
    ve->addWidget(error_);
    ve->addWidget(reintentar, 0, Qt::AlignCenter);
    pila_->addWidget(paginaError);
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("lstPedidosAbiertos"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* contenido = new QWidget;
    filas_ = new QVBoxLayout(contenido);
    filas_->setContentsMargins(0, 0, 0, 0);
    filas_->setSpacing(4);
    area->setWidget(contenido);
    area->setMinimumHeight(220);
    pila_->addWidget(area);
    columna()->addWidget(pila_, 1);
    // Stays last: a QCoro task starts running at once, and cargarPedidos already uses pila_ before
    // its first wait.
    if (cargar) lanzar(cargarPedidos(), kOrigenHojaPedido);
}

// Fills the list without asking the service and leaves the sheet as a successful load would.
void AgregarArticuloAPedidoSheet::ponerPedidos(QList<PedidoProveedorResumen> pedidos) {
    pedidos_ = std::move(pedidos);
    mostrarPedidos_();
    pila_->setCurrentIndex(2);
}

// Gives the typed quantity, or nullopt when it cannot be read or is not positive, without telling
// the user. The test is written as !(x > 0) so that NaN is rejected too, which x <= 0 would let
// through.
std::optional<double> AgregarArticuloAPedidoSheet::cantidad_() const {
    const auto v = parsearMontoCapturado(cantidad_campo_->text());
    if (!v || !(*v > 0)) return std::nullopt;
    return v;
}

// The flag has to change before the rows are redrawn, because each row takes its indicator and its
// enabled state from guardando_ when it is built.
void AgregarArticuloAPedidoSheet::ponerGuardando_(bool guardando) {
    guardando_ = guardando;
    cerrar_->setEnabled(!guardando);
    cantidad_campo_->setEnabled(!guardando);
    mostrarPedidos_();
}

void AgregarArticuloAPedidoSheet::mostrarPedidos_() {
    // takeAt hands over the layout item but not the widget, so each is released separately; the
    // final stretch has no widget. Rows go through deleteLater because this can run inside the
    // clicked signal of one of them, and deleting it there would destroy the sender. They are
    // hidden first since they live on until the event loop returns.
    while (QLayoutItem* item = filas_->takeAt(0)) {
        if (auto* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    filas_->addWidget(textoDePedido(pedidos_.isEmpty() ? QStringLiteral("No hay pedidos abiertos")
                                                       : QStringLiteral("Elige un pedido abierto"),
                                    RolTexto::etiquetaGrande, "etiquetaPedidosAbiertos"));
    for (const PedidoProveedorResumen& p : pedidos_) {
        auto* fila =
            filaHojaPedido(QStringLiteral("tilePedido-") + QString::number(p.idPedido),
                           QStringLiteral("shopping_cart"), tituloDe(p.idPedido, p.titulo),
                           QString::number(p.totalLineas) + QStringLiteral(u" artículo(s) · ") +
                               QString::number(p.totalProveedores) + QStringLiteral(" proveedor(es)"),
                           guardando_);
        // p is copied into the lambda because pedidos_ may be replaced while the row still exists.
        connect(fila, &QPushButton::clicked, this, [this, p] { lanzar(agregarA(p), kOrigenHojaPedido); });
        filas_->addWidget(fila);
    }
    // Added outside the loop, so a new order can be started even when there are none open.
    auto* nuevo = filaHojaPedido(QStringLiteral("tileNuevoPedido"), QStringLiteral("add"),
                                 QStringLiteral(u"Nuevo pedido…"), QString(), guardando_,
                                 AppTheme::actual().colores.primary);
    connect(nuevo, &QPushButton::clicked, this, [this] { lanzar(crearPedido(), kOrigenHojaPedido); });
    filas_->addWidget(nuevo);
    filas_->addStretch(1);
}

QCoro::Task<> AgregarArticuloAPedidoSheet::cargarPedidos() {
    // Returns to the loading page first, which also covers a retry from the error page.
    pila_->setCurrentIndex(0);
    auto peticion = api_.listar(QStringLiteral("ABIERTO"));
    auto r = co_await intentar(peticion);
    // On failure pedidos_ keeps its earlier contents and the error page covers the list.
    if (!r) {
        error_->setText(textoDeFallo(r.fallo(), QStringLiteral("No se pudieron cargar los pedidos"),
                                     TextoDeFallo::usuario));
        pila_->setCurrentIndex(1);
        co_return;
    }
    pedidos_ = std::move(*r);
    mostrarPedidos_();
    pila_->setCurrentIndex(2);
}

// Same check as cantidad_, plus the banner, for the moments when the user has asked to save.
std::optional<double> AgregarArticuloAPedidoSheet::cantidadValida_() const {
    const auto cantidad = cantidad_();
    if (!cantidad)
        AppSnackbar::banner(QStringLiteral(u"Validación"), QStringLiteral("La cantidad debe ser mayor a 0"));
    return cantidad;
}

QList<LineaNuevaPedido> AgregarArticuloAPedidoSheet::lineas_(double cantidad) const {
    LineaNuevaPedido linea;
    linea.idArticulo = articulo_.idArticulo;
    linea.cantidad = cantidad;
    linea.proveedorAutomatico = true;
    return {linea};
}

// Common path of both writes. The sheet is locked before waiting and is unlocked only on failure;
// on success it closes still locked, so no row can be pressed again meanwhile. sinRespuesta is the
// text for a failure and changes with the operation.
QCoro::Task<> AgregarArticuloAPedidoSheet::escribir_(QCoro::Task<PedidoProveedorResumen> escritura,
                                                     double cantidad, QString sinRespuesta) {
    ponerGuardando_(true);
    auto r = co_await intentar(escritura);
    if (r) {
        cerrarCon(std::any(ResultadoAgregarArticuloPedido{tituloDe(r->idPedido, r->titulo), cantidad}));
        co_return;
    }
    // Lo guardado en el equipo se dice con su mensaje; la hoja sigue abierta para intentar de nuevo.
    avisarFallo(r,
                {.titulo = QStringLiteral("Pedido"), .siNo = sinRespuesta, .texto = TextoDeFallo::usuario});
    ponerGuardando_(false);
}

QCoro::Task<> AgregarArticuloAPedidoSheet::agregarA(PedidoProveedorResumen pedido) {
    if (guardando_) co_return;
    // The quantity is taken before the field is locked, and this same value goes into the line and
    // into the result.
    const auto cantidad = cantidadValida_();
    if (!cantidad) co_return;
    // The lambda captures nothing on purpose of lifetime: a coroutine's parameters are kept in its
    // frame, but captures would stay in the closure object. What agregarLineas returns is not
    // used, so the order itself comes back to supply the id and title that escribir_ needs.
    auto escritura = [](ApiPedidoProveedorService& api, PedidoProveedorResumen pedido,
                        QList<LineaNuevaPedido> lineas) -> QCoro::Task<PedidoProveedorResumen> {
        auto tarea = api.agregarLineas(pedido.idPedido, std::move(lineas));
        co_await std::move(tarea);
        co_return pedido;
    };
    auto tarea = escribir_(escritura(api_, pedido, lineas_(*cantidad)), *cantidad,
                           QStringLiteral(u"No se pudo agregar el artículo"));
    co_await std::move(tarea);
}

QCoro::Task<> AgregarArticuloAPedidoSheet::crearPedido() {
    if (guardando_) co_return;
    const auto cantidad = cantidadValida_();
    if (!cantidad) co_return;
    // An empty save function lets the dialog close as soon as the title is accepted; the order is
    // created afterwards, in this sheet.
    auto pregunta = pedirTituloNuevoPedido({}, this);
    const auto titulo = co_await std::move(pregunta);
    // guardando_ is checked again because the sheet could have started another write while the
    // dialog was open. A blank title is not a cancellation: it goes on, and tituloDe names the
    // order by its number if it comes back untitled.
    if (!titulo || guardando_) co_return;
    auto escritura = [](ApiPedidoProveedorService& api, QString titulo,
                        QList<LineaNuevaPedido> lineas) -> QCoro::Task<PedidoProveedorResumen> {
        auto tarea = api.crear(titulo, std::move(lineas));
        const PedidoProveedorDetalle creado = co_await std::move(tarea);
        // Only the id and the title are filled in, the two fields escribir_ reads; the totals keep
        // their defaults.
        PedidoProveedorResumen r;
        r.idPedido = creado.idPedido;
        r.titulo = creado.titulo;
        co_return r;
    };
    auto tarea = escribir_(escritura(api_, titulo->trimmed(), lineas_(*cantidad)), *cantidad,
                           QStringLiteral("No se pudo crear el pedido"));
    co_await std::move(tarea);
}

QCoro::Task<std::optional<ResultadoAgregarArticuloPedido>>
AgregarArticuloAPedidoSheet::mostrar(ArticuloListaItem articulo, QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    // The service is checked before building the sheet because the constructor fetches it at once
    // with buscar.
    if (!ventana || !registrado<ApiPedidoProveedorService>()) co_return std::nullopt;
    auto* hoja = new AgregarArticuloAPedidoSheet(ventana, std::move(articulo));
    const std::any r = co_await DialogoKit::abrirYEsperar(hoja);
    // Any close without a result, such as the close button, gives a null pointer here and ends in
    // nullopt.
    if (const auto* v = std::any_cast<ResultadoAgregarArticuloPedido>(&r)) co_return *v;
    co_return std::nullopt;
}

// Puts mostrar behind a shared function object, so the article screens can open the sheet without
// including it. The assignment replaces any earlier function and must run before the first use.
void instalarEnlacePedidoArticulos() {
    EnlacesArticulos::actuales().agregarArticuloAPedido = [](ArticuloListaItem articulo) {
        return AgregarArticuloAPedidoSheet::mostrar(std::move(articulo));
    };
}

} // namespace nuvra
