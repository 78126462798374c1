/*
 * Turns the rows of the local cart into order lines and sends them either to an open supplier
 * order or to a new one, from a sheet that rises from the bottom of the window. The entry function
 * opens the sheet, which loads the open orders while it is shown, and a notice follows only if it
 * closed with a result. State lives in three members (loading, load error, saving), and redibujar_
 * rebuilds the body from them, so code that changes one must redraw afterwards. The saving flag is
 * what stops a second submission and keeps the sheet from being dismissed halfway.
 */
#include "modulos/articulos/agregar_carrito_a_pedido_sheet.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/api_pedido_proveedor_service.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace nuvra {

namespace {

const QString tituloAvisos = QStringLiteral("Pedido");

QLabel* etiqueta(const QString& texto, RolTexto rol, const QString& nombre = {}) {
    auto* l = new QLabel(texto);
    l->setFont(AppTheme::actual().fuente(rol));
    l->setWordWrap(true);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    // Labels also sit on top of the row buttons, so they let the mouse through and the press and
    // hover reach the button underneath.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// El título del pedido nuevo: el texto tecleado (Enter o "Crear"), o nada con "Cancelar".
QCoro::Task<std::optional<QString>> pedirTituloPedido(QWidget* context) {
    // The two builders below share this pointer to the field. The button reads it at click time,
    // not when it is built, so it does not matter which builder runs first, and the QPointer turns
    // null if the field is destroyed.
    auto campo = std::make_shared<QPointer<AppTextfieldRedondeado>>();
    auto acciones = [campo](PaginaModal& pagina) -> QList<QWidget*> {
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
        cancelar->setObjectName(QStringLiteral("cancelar"));
        cancelar->setProperty("tipo", QStringLiteral("texto"));
        // Closing with an empty value becomes nullopt for the caller. That differs from "Crear"
        // with nothing typed, which yields an empty string and still creates the order.
        QObject::connect(cancelar, &QPushButton::clicked, &pagina, [p = &pagina] { p->cerrarCon({}); });
        auto* crear = new QPushButton(QStringLiteral("Crear"));
        crear->setObjectName(QStringLiteral("crear"));
        crear->setProperty("tipo", QStringLiteral("lleno"));
        QObject::connect(crear, &QPushButton::clicked, &pagina,
                         [campo, p = &pagina] { p->cerrarCon(*campo ? (*campo)->texto() : QString()); });
        return {cancelar, crear};
    };
    auto contenido = [campo](PaginaModal& pagina) -> QWidget* {
        AppTextfieldRedondeado::Opciones op;
        op.nombre = QStringLiteral("tituloPedido");
        op.etiqueta = QStringLiteral("Título (opcional)");
        op.pista = QStringLiteral("Ej. Surtido desde carrito");
        op.autofocus = true;
        op.alEnviar = [p = QPointer<PaginaModal>(&pagina)](const QString& texto) {
            if (p) p->cerrarCon(texto);
        };
        auto* c = new AppTextfieldRedondeado(op);
        *campo = c;
        return c;
    };
    auto tarea = AppModalPantallaCompleta::mostrarConAcciones<QString>(
        acciones, contenido, QStringLiteral("Nuevo pedido"), context);
    co_return co_await std::move(tarea);
}

} // namespace

// Rows keep their order and are not merged. Ids 5, 0 and 9 give two lines, for 5 and 9. A row with
// cantidadVenta 0 and cantidadCotizacion 3 asks for 3, and one with both at 0 asks for 1.
QList<LineaNuevaPedido> lineasPedidoDesdeCarrito(const QList<CarritoArticuloResumen>& filas) {
    QList<LineaNuevaPedido> lineas;
    for (const auto& f : filas) {
        if (f.articulo.idArticulo <= 0) continue;
        int cantidad = 1;
        if (f.cantidadVenta >= 1) {
            cantidad = f.cantidadVenta;
        } else if (f.cantidadCotizacion >= 1) {
            cantidad = f.cantidadCotizacion;
        }
        // The cast is required: inside braces, int to double is a narrowing conversion and would
        // not compile.
        lineas.push_back({f.articulo.idArticulo, static_cast<double>(cantidad), std::nullopt, true});
    }
    return lineas;
}

// The rows are taken by value because the coroutine goes on after its caller has returned, when a
// reference could already dangle.
QCoro::Task<> agregarCarritoAPedidoConAviso(QList<CarritoArticuloResumen> filas, QWidget* context) {
    if (filas.isEmpty()) co_return;
    auto tarea = AgregarCarritoAPedidoSheet::mostrar(std::move(filas), context);
    const auto resultado = co_await std::move(tarea);
    // Nothing came back, so the sheet was closed without adding and no notice is due.
    if (!resultado) co_return;
    AppSnackbar::banner(tituloAvisos, QString::number(resultado->cantidadLineas) +
                                          QStringLiteral(" artículo(s) agregados a ") +
                                          resultado->tituloPedido);
}

AgregarCarritoAPedidoSheet::AgregarCarritoAPedidoSheet(QWidget* ventana, QList<CarritoArticuloResumen> filas)
    : DialogoKit(ventana, true)
    , api_(buscar<ApiPedidoProveedorService>())
    , filas_(std::move(filas)) {
    setObjectName(QStringLiteral("agregarCarritoAPedido"));
    setAccessibleName(QStringLiteral("Agregar a pedido"));
    const auto& tema = AppTheme::actual();

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("panelHoja"));
    panel_->setAutoFillBackground(true);
    // The selector matches through the object name set above, so both must change together. The
    // radius marker appears twice but needs one arg, since each call replaces every occurrence of
    // its marker.
    panel_->setStyleSheet(
        QStringLiteral("#panelHoja { background: %1; border-top-left-radius: %2px; "
                       "border-top-right-radius: %2px; }")
            .arg(tema.dialogo.fondo.isValid() ? tema.dialogo.fondo.name() : tema.colores.surface.name())
            .arg(tema.dialogo.radio));
    auto* columna = new QVBoxLayout(panel_);
    columna->setContentsMargins(20, 16, 20, 20);
    columna->setSpacing(12);

    auto* encabezado = new QHBoxLayout;
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(
        etiqueta(QStringLiteral("Agregar a pedido"), RolTexto::tituloGrande, QStringLiteral("titulo")));
    textos->addWidget(
        etiqueta(QString::number(filas_.size()) + QStringLiteral(" artículo(s) del carrito local"),
                 RolTexto::cuerpoMediano, QStringLiteral("subtitulo")));
    encabezado->addLayout(textos, 1);
    cerrar_ = new QPushButton(QStringLiteral("Cerrar"));
    cerrar_->setObjectName(QStringLiteral("cerrar"));
    cerrar_->setProperty("tipo", QStringLiteral("texto"));
    connect(cerrar_, &QPushButton::clicked, this, [this] { cerrarCon({}); });
    encabezado->addWidget(cerrar_, 0, Qt::AlignTop);
    columna->addLayout(encabezado);

    desplazable_ = new QScrollArea;
    desplazable_->setWidgetResizable(true);
    desplazable_->setFrameShape(QFrame::NoFrame);
    contenido_ = new QWidget;
    cuerpo_ = new QVBoxLayout(contenido_);
    cuerpo_->setContentsMargins(0, 0, 0, 0);
    cuerpo_->setSpacing(4);
    desplazable_->setWidget(contenido_);
    columna->addWidget(desplazable_, 1);

    auto* fondo = new QVBoxLayout(this);
    fondo->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the free height above the panel and pushes it to the bottom edge; the
    // uncovered area is the veil that mousePressEvent treats as outside.
    fondo->addStretch(1);
    fondo->addWidget(panel_);
    // Must stay last, because it uses cerrar_ and cuerpo_. The loading flag starts as true, so
    // this first drawing shows the spinner.
    redibujar_();
}

QCoro::Task<std::optional<ResultadoAgregarCarritoPedido>>
AgregarCarritoAPedidoSheet::mostrar(QList<CarritoArticuloResumen> filas, QWidget* context) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return std::nullopt;
    // The constructor binds api_ to the registered service, so the service is created here, before
    // the sheet, if nobody registered it earlier.
    if (!registrado<ApiPedidoProveedorService>()) Registro::instancia().crear<ApiPedidoProveedorService>();
    auto* hoja = new AgregarCarritoAPedidoSheet(ventana, std::move(filas));
    // The load is launched rather than awaited, so the sheet can open at once and show the spinner
    // while the request is pending.
    lanzar(hoja->cargarPedidosAbiertos(), QStringLiteral("Pedido"));
    const std::any r = co_await DialogoKit::abrirYEsperar(hoja);
    // The pointer form of any_cast gives null instead of throwing when the sheet closed with an
    // empty value, and that case falls through to nullopt.
    if (const auto* resultado = std::any_cast<ResultadoAgregarCarritoPedido>(&r)) co_return *resultado;
    co_return std::nullopt;
}

// A title of only spaces counts as missing: id 12 with "  " gives "Pedido #12", while " Surtido "
// gives "Surtido".
QString AgregarCarritoAPedidoSheet::tituloDe(qint64 idPedido, const QString& titulo) {
    const QString t = titulo.trimmed();
    return t.isEmpty() ? QStringLiteral("Pedido #") + QString::number(idPedido) : t;
}

// Serves both the first load and "Reintentar". It clears the previous error before redrawing, so
// the message and its button give way to the spinner while the new request runs.
QCoro::Task<> AgregarCarritoAPedidoSheet::cargarPedidosAbiertos() {
    cargandoPedidos_ = true;
    errorCarga_.reset();
    redibujar_();
    auto tarea = api_.listar(QStringLiteral("ABIERTO"));
    auto pedidos = co_await intentar(tarea);
    // The sheet may have been closed during the wait; in that case the answer is dropped and
    // nothing is redrawn.
    if (estado()->terminado) co_return;
    cargandoPedidos_ = false;
    if (pedidos) {
        pedidosAbiertos_ = std::move(pedidos).valor();
    } else {
        // The list is left as it was, but redibujar_ looks at the error before the list, so only
        // the message and the retry button are shown.
        errorCarga_ = textoDeFallo(pedidos.fallo(), QStringLiteral("No se pudieron cargar los pedidos"),
                                   TextoDeFallo::usuario);
    }
    redibujar_();
}

// Both ways of saving start here, so a cart without a single valid id never reaches the service or
// the title prompt.
std::optional<QList<LineaNuevaPedido>> AgregarCarritoAPedidoSheet::lineasOAviso_() const {
    auto lineas = lineasPedidoDesdeCarrito(filas_);
    if (lineas.isEmpty()) {
        AppSnackbar::banner(tituloAvisos, QStringLiteral("No hay artículos válidos en el carrito"));
        return std::nullopt;
    }
    return lineas;
}

// The order is received by value: the redraw below discards the row that was clicked, and the id
// and title are still needed after the request.
QCoro::Task<> AgregarCarritoAPedidoSheet::agregarAPedido(PedidoProveedorResumen pedido) {
    const auto lineas = lineasOAviso_();
    if (!lineas || guardando_) co_return;
    // The flag goes up before the first wait, so a second click that arrives meanwhile returns at
    // the check above. The redraw then disables the rows, "Nuevo pedido…" and "Cerrar".
    guardando_ = true;
    redibujar_();
    auto tarea = api_.agregarLineas(pedido.idPedido, *lineas);
    const auto agregado = co_await intentar(tarea);
    if (agregado) {
        // Calls cerrarCon directly because reject does nothing while the flag is up, and here it
        // still is. The count is of lines, not units: one row with quantity 5 counts as 1.
        cerrarCon(
            ResultadoAgregarCarritoPedido{tituloDe(pedido.idPedido, pedido.titulo), int(lineas->size())});
        co_return;
    }
    avisarFallo(agregado, {.titulo = tituloAvisos,
                           .siNo = QStringLiteral("No se pudieron agregar los artículos"),
                           .texto = TextoDeFallo::usuario});
    guardandoTermino_();
}

// The flag is not raised until a title has been given, so cancelling the prompt leaves the sheet
// as it was, with nothing to undo.
QCoro::Task<> AgregarCarritoAPedidoSheet::crearYAgregar() {
    const auto lineas = lineasOAviso_();
    if (!lineas || guardando_) co_return;
    const std::optional<QString> titulo = co_await pedirTituloPedido(this);
    // Everything is checked again because time passed while the prompt was open: the sheet may
    // have ended, the user may have cancelled, or another save may have begun.
    if (estado()->terminado || !titulo || guardando_) co_return;
    guardando_ = true;
    redibujar_();
    // A blank title is sent as an empty string. The result uses the id and title returned by the
    // service, so an order that comes back untitled is announced by its number.
    auto tarea = api_.crear(titulo->trimmed(), *lineas);
    const auto creado = co_await intentar(tarea);
    if (creado) {
        cerrarCon(
            ResultadoAgregarCarritoPedido{tituloDe(creado->idPedido, creado->titulo), int(lineas->size())});
        co_return;
    }
    avisarFallo(creado, {.titulo = tituloAvisos,
                         .siNo = QStringLiteral("No se pudo crear el pedido"),
                         .texto = TextoDeFallo::usuario});
    guardandoTermino_();
}

// Tras un envío fallido la hoja vuelve a aceptar otro, si sigue abierta.
void AgregarCarritoAPedidoSheet::guardandoTermino_() {
    if (estado()->terminado) return;
    // Lowered before redrawing, since redibujar_ decides from it which controls are enabled.
    guardando_ = false;
    redibujar_();
}

// Builds a new row on each redraw, with the saving state fixed at that moment; a change of
// guardando_ shows only after another redraw. While saving, every row shows the spinner, not just
// the chosen one.
QWidget* AgregarCarritoAPedidoSheet::filaPedido_(const PedidoProveedorResumen& pedido) {
    auto* fila = new QPushButton;
    fila->setObjectName(QStringLiteral("pedido_") + QString::number(pedido.idPedido));
    fila->setProperty("tipo", QStringLiteral("texto"));
    fila->setEnabled(!guardando_);
    auto* l = new QHBoxLayout(fila);
    l->setContentsMargins(12, 8, 12, 8);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    textos->addWidget(etiqueta(tituloDe(pedido.idPedido, pedido.titulo), RolTexto::tituloMediano,
                               QStringLiteral("tituloPedido")));
    textos->addWidget(etiqueta(QString::number(pedido.totalLineas) + QStringLiteral(" artículo(s) · ") +
                                   QString::number(pedido.totalProveedores) +
                                   QStringLiteral(" proveedor(es)"),
                               RolTexto::cuerpoPequeno, QStringLiteral("detallePedido")));
    l->addLayout(textos, 1);
    if (guardando_) {
        auto* espera = new IndicadorCircular(18, 2);
        espera->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(espera);
    } else {
        auto* marca = new QLabel;
        marca->setPixmap(
            iconoMaterial(QStringLiteral("add_circle_outline"), AppTheme::actual().colores.primary, 22)
                .pixmap(22, 22));
        marca->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(marca);
    }
    // QPushButton computes its size from its own text and icon, not from a layout placed on it.
    // This one has neither, so the minimum height makes room for the two lines of labels.
    fila->setMinimumHeight(56);
    // The order is captured by copy, because the parameter refers to an element of
    // pedidosAbiertos_, which a later load replaces.
    connect(fila, &QPushButton::clicked, this,
            [this, pedido] { lanzar(agregarAPedido(pedido), QStringLiteral("Pedido")); });
    return fila;
}

void AgregarCarritoAPedidoSheet::ajustarAlto_() {
    // The panel may take up to 85 % of the sheet's height: with 1000 pixels, 850.
    const int maximo = int(height() * 0.85);
    panel_->setMaximumHeight(maximo);
    const int resto = panel_->sizeHint().height() - desplazable_->sizeHint().height();
    const int deseado = contenido_->sizeHint().height();
    // QScrollArea limits its own size hint, so a long list needs this minimum to open up. Content
    // of 400 with 700 available gives 400, content of 900 gives 700, and a negative remainder in a
    // very low window becomes 0.
    desplazable_->setMinimumHeight(std::max(0, std::min(deseado, maximo - resto)));
}

// Los renglones nuevos se muestran hasta la siguiente vuelta; antes no cuentan en el alto.
void AgregarCarritoAPedidoSheet::ajustarAltoLuego_() {
    // With this as context, the pending call is dropped if the sheet is destroyed first.
    QTimer::singleShot(0, this, [this] { ajustarAlto_(); });
}

// Empties the body and fills it for one state, checked in this order: loading, load error, list.
// The first two return early, so each state must end with its own height adjustment.
void AgregarCarritoAPedidoSheet::redibujar_() {
    cerrar_->setEnabled(!guardando_);
    while (QLayoutItem* item = cuerpo_->takeAt(0)) {
        // Deletion is deferred because a redraw can start from the click of one of these very
        // buttons, which must outlive its own signal. The layout item is ours after takeAt and can
        // go now; a stretch has no widget.
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    if (cargandoPedidos_) {
        auto* espera = new IndicadorCircular(32, 3);
        espera->setObjectName(QStringLiteral("cargandoPedidos"));
        cuerpo_->addWidget(espera, 0, Qt::AlignHCenter);
        cuerpo_->addStretch(1);
        ajustarAltoLuego_();
        return;
    }
    if (errorCarga_) {
        cuerpo_->addWidget(etiqueta(*errorCarga_, RolTexto::cuerpoMediano, QStringLiteral("errorCarga")));
        auto* reintentar = new QPushButton(QStringLiteral("Reintentar"));
        reintentar->setObjectName(QStringLiteral("reintentar"));
        reintentar->setProperty("tipo", QStringLiteral("contorno"));
        connect(reintentar, &QPushButton::clicked, this,
                [this] { lanzar(cargarPedidosAbiertos(), QStringLiteral("Pedido")); });
        cuerpo_->addWidget(reintentar, 0, Qt::AlignLeft);
        cuerpo_->addStretch(1);
        ajustarAltoLuego_();
        return;
    }
    // An empty list is not an error: only the caption changes, and "Nuevo pedido…" is still
    // offered below.
    cuerpo_->addWidget(etiqueta(pedidosAbiertos_.isEmpty() ? QStringLiteral("No hay pedidos abiertos")
                                                           : QStringLiteral("Elige un pedido abierto"),
                                RolTexto::etiquetaGrande, QStringLiteral("leyenda")));
    for (const auto& p : pedidosAbiertos_)
        cuerpo_->addWidget(filaPedido_(p));
    auto* nuevo = new QPushButton(QStringLiteral("Nuevo pedido…"));
    nuevo->setObjectName(QStringLiteral("nuevoPedido"));
    nuevo->setProperty("tipo", QStringLiteral("texto"));
    nuevo->setIcon(iconoMaterial(QStringLiteral("playlist_add"), AppTheme::actual().colores.primary, 20));
    nuevo->setEnabled(!guardando_);
    nuevo->setMinimumHeight(48);
    connect(nuevo, &QPushButton::clicked, this,
            [this] { lanzar(crearYAgregar(), QStringLiteral("Pedido")); });
    cuerpo_->addWidget(nuevo, 0, Qt::AlignLeft);
    cuerpo_->addStretch(1);
    ajustarAltoLuego_();
}

// One of three guarded ways out: redibujar_ disables "Cerrar" while saving, and a press on the
// veil checks the same flag.
void AgregarCarritoAPedidoSheet::reject() {
    // Con una escritura en curso la hoja no se cierra: su resultado aún no se sabe.
    if (guardando_) return;
    cerrarCon({});
}

void AgregarCarritoAPedidoSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Covers the whole sheet with black at 32 %: 255 * 0.32 is 81.6, rounded to an alpha of 82.
    // The panel is a child, so it is painted on top.
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.32)));
}

void AgregarCarritoAPedidoSheet::resizeEvent(QResizeEvent* evento) {
    // The limit depends on the sheet's height, so it is computed again with each new size.
    ajustarAlto_();
    DialogoKit::resizeEvent(evento);
}

// The event position and the panel geometry are both in the sheet's coordinates, so they compare
// without conversion. Presses on the panel, or during a save, go on to the base class.
void AgregarCarritoAPedidoSheet::mousePressEvent(QMouseEvent* evento) {
    // Un toque en el velo cierra la hoja, como el botón "Cerrar".
    if (!panel_->geometry().contains(evento->position().toPoint()) && !guardando_) {
        cerrarCon({});
        return;
    }
    DialogoKit::mousePressEvent(evento);
}

} // namespace nuvra
