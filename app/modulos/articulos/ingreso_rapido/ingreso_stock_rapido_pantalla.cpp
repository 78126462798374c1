/*
 * Shows the quick entry of one article as widgets and keeps them in step with an
 * IngresoStockRapidoController, which holds the texts, the choices and the loading and saving
 * state. What the user does goes straight to the controller; its `cambio` signal starts a timer
 * whose slot reads the state back and redraws. Texts changed by code travel apart, through
 * `textoCambiado`. Parts whose shape depends on data, such as photos, SAT fields, supplier and
 * department cascade, are rebuilt instead of updated. A coroutine opens the page as a window,
 * waits for its closing signal and returns the controller's result.
 */
#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_pantalla.h"

#include "core/escaner/entrada_lector_teclado.h"
#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_ia_motor_badge.h"
#include "core/ui/app_info_card.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_photo_slot.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/campo_codigo_barras.h"
#include "core/ui/chip_iva_precio.h"
#include "core/ui/cmb_busqueda_clave_sat.h"
#include "core/ui/descripcion_articulo_editor.h"
#include "core/ui/mayusculas_text_input_formatter.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/articulos/compartido/campos_sat_facturacion.h"
#include "modulos/articulos/compartido/clasificacion_ingreso_articulo.h"
#include "modulos/articulos/compartido/nodo_combo_jerarquia.h"
#include "modulos/articulos/compartido/selector_productos_relacionados.h"
#include "modulos/articulos/ingreso_rapido/articulo_validacion_sku_helper.h"
#include "modulos/articulos/ingreso_rapido/articulo_validacion_sku_mensajes.h"
#include "modulos/etiquetas/tarjeta_imprimir_etiquetas.h"
#include "services/api_articulo_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace nuvra {

namespace {

// Plain text is forced because QLabel otherwise guesses the format, and a product name or message
// that looks like markup would be drawn as such. The style goes in a dynamic property, and the
// object name is set only when one is given.
QLabel* texto(const QString& t, const char* estilo, QWidget* parent = nullptr, const QString& nombre = {}) {
    auto* l = new QLabel(t, parent);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

QLabel* titulo(const QString& t) {
    auto* l = texto(t, "tituloMediano");
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton* boton(const QString& t, const QString& nombre, QWidget* parent = nullptr) {
    auto* b = new QPushButton(t, parent);
    b->setObjectName(nombre);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Vacía un contenedor que se vuelve a llenar en cada redibujo.
QVBoxLayout* vaciar(QWidget* contenedor) {
    // The layout is created on the first call and reused afterwards, so callers can add to the
    // returned layout without checking whether the container is new. qobject_cast gives null both
    // when there is no layout and when it is of another kind, so containers passed here must have
    // either none or a QVBoxLayout.
    auto* l = qobject_cast<QVBoxLayout*>(contenedor->layout());
    if (!l) {
        l = new QVBoxLayout(contenedor);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(8);
    }
    // takeAt() hands over the item but not its widget, so each is released apart. Widgets go
    // through deleteLater() because one of them may still be running a signal handler. The walk
    // goes down one nested layout, so what is put in these containers must not nest deeper.
    while (auto* item = l->takeAt(0)) {
        if (auto* w = item->widget()) w->deleteLater();
        if (auto* sub = item->layout()) {
            while (auto* s = sub->takeAt(0)) {
                if (auto* w = s->widget()) w->deleteLater();
                delete s;
            }
        }
        delete item;
    }
    return l;
}

// An entry without data, such as the optional first one of combo(), and a combo with nothing
// selected both give an invalid QVariant and so no id. Ids of 0 or less count as no choice too.
std::optional<qint64> idDeCombo(const QComboBox* c) {
    const QVariant v = c->currentData();
    if (!v.isValid() || v.toLongLong() <= 0) return std::nullopt;
    return v.toLongLong();
}

// With `primera` the list opens on that entry, which carries no id; without it nothing is selected
// until `elegido` matches. For ids 4 and 9 with 9 chosen, the index is 1 without `primera` and 2
// with it. An id that is not among the options leaves the starting index as it was.
QComboBox* combo(const QString& nombre, const QList<std::pair<qint64, QString>>& opciones,
                 std::optional<qint64> elegido, const QString& primera = {}) {
    auto* c = new QComboBox;
    c->setObjectName(nombre);
    if (!primera.isEmpty()) c->addItem(primera, QVariant());
    int indice = primera.isEmpty() ? -1 : 0;
    for (const auto& [id, etiqueta] : opciones) {
        c->addItem(etiqueta, QVariant::fromValue(id));
        if (elegido && *elegido == id) indice = c->count() - 1;
    }
    c->setCurrentIndex(indice);
    return c;
}

} // namespace

// The controller comes first because the build methods read its texts and connect to it.
// refrescar_() comes last because it writes to the widgets those methods create; called earlier,
// it would use pointers not yet set.
IngresoStockRapidoPantalla::IngresoStockRapidoPantalla(ArticuloListaItem fila, QWidget* parent)
    : QWidget(parent)
    , controlador_(std::make_unique<IngresoStockRapidoController>(std::move(fila))) {
    setObjectName(QStringLiteral("ingresoStockRapidoPantalla"));
    auto* c = controlador_.get();
    c->fijarContextoDialogos(this);

    // One shot with a zero interval: several `cambio` signals in the same pass of the event loop
    // restart one timer and end in one redraw. The redraw also runs after the handler that caused
    // it has returned, so the supplier combo, for instance, is not replaced in the middle of its
    // own signal.
    refresco_ = new QTimer(this);
    refresco_->setSingleShot(true);
    refresco_->setInterval(0);
    connect(refresco_, &QTimer::timeout, this, &IngresoStockRapidoPantalla::refrescar_);
    connect(c, &IngresoStockRapidoController::cambio, this, &IngresoStockRapidoPantalla::programarRefresco_);
    connect(c, &IngresoStockRapidoController::aviso, this,
            [this](const QString& m, const QString& t) { AppSnackbar::desdeContexto(this, m, t); });
    connect(c, &IngresoStockRapidoController::insigniaIa, this,
            [](const QString& motor, const QString& nombre, const QString& prefijo) {
                AppIaMotorBadge::mostrar(motor, nombre, prefijo);
            });
    connect(c, &IngresoStockRapidoController::textoCambiado, this, [this](CampoIngreso campo) {
        // The comparison avoids a needless setText(), which would send the cursor to the end while
        // the user types. When it does run, textChanged brings the same value back to
        // ponerTexto(). The two SAT keys have no entry in campos_, so value() gives null for them
        // and the lines below take care of them.
        if (auto* e = campos_.value(int(campo)); e && e->text() != controlador_->texto(campo)) {
            e->setText(controlador_->texto(campo));
        }
        // Las claves SAT se muestran con su descripción: el campo de búsqueda pone la clave
        // nueva por su cuenta, salvo mientras el usuario escribe en él.
        if (campo == CampoIngreso::claveProdServ && claveProdServ_)
            claveProdServ_->setClaveActual(controlador_->texto(campo));
        if (campo == CampoIngreso::claveUnidad && claveUnidad_)
            claveUnidad_->setClaveActual(controlador_->texto(campo));
    });
    connect(c, &IngresoStockRapidoController::cerrar, this, &IngresoStockRapidoPantalla::cerrada);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("barraIngresoRapido"));
    auto* filaBarra = new QHBoxLayout(barra);
    // The button asks the controller to cancel instead of closing the widget. The page ends
    // through the controller's `cerrar` signal, forwarded as `cerrada`, which is what mostrar()
    // waits for.
    auto* cerrar = boton(QStringLiteral(u"✕"), QStringLiteral("cerrarIngresoRapido"), barra);
    cerrar->setToolTip(QStringLiteral("Cerrar"));
    cerrar->setFlat(true);
    connect(cerrar, &QPushButton::clicked, this, [this] { controlador_->cancelar(); });
    titulo_ = texto(QString(), "tituloGrande", barra, QStringLiteral("tituloIngresoRapido"));
    filaBarra->addWidget(cerrar);
    filaBarra->addWidget(titulo_, 1);
    columna->addWidget(barra);

    // The order in the stack matters: index 0 is the loading or error text and index 1 the form,
    // and refrescar_() chooses by those numbers.
    paginas_ = new QStackedWidget(this);
    paginas_->addWidget(construirCargaOError_());
    auto* desplazable = new QScrollArea;
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidget(construirFormulario_());
    // The action bar goes below the scroll area and not inside it, so Cancel and Save stay in view
    // however long the form gets.
    auto* conAcciones = new QWidget;
    auto* columnaForm = new QVBoxLayout(conAcciones);
    columnaForm->setContentsMargins(0, 0, 0, 0);
    columnaForm->addWidget(desplazable, 1);
    columnaForm->addWidget(construirAcciones_());
    paginas_->addWidget(conAcciones);
    columna->addWidget(paginas_, 1);
    refrescar_();
}

IngresoStockRapidoPantalla::~IngresoStockRapidoPantalla() = default;

// Loading starts here and not in the constructor. Until it ends the controller reports cargando(),
// which begins as true, and the page shows the loading text. Qt can send a show event again after
// the page was hidden, so iniciar() has to bear repeated calls.
void IngresoStockRapidoPantalla::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    controlador_->iniciar();
}

// start() on a timer already running begins it again, which is how calls made close together merge
// into one redraw.
void IngresoStockRapidoPantalla::programarRefresco_() {
    refresco_->start();
}

// One label serves both states: refrescar_() writes the loading text in it or, when there is one,
// the error. The stretches above and below keep it centred.
QWidget* IngresoStockRapidoPantalla::construirCargaOError_() {
    auto* w = new QWidget;
    auto* c = new QVBoxLayout(w);
    c->addStretch(1);
    textoCarga_ = texto(QString(), "cuerpoGrande", w, QStringLiteral("textoCargaIngreso"));
    textoCarga_->setAlignment(Qt::AlignCenter);
    c->addWidget(textoCarga_);
    c->addStretch(1);
    return w;
}

// Ties a line edit to one text of the controller. The text is set before connecting, so building
// the field doesn't trigger the rules that ponerTexto() applies. After that, typing and setText()
// both reach the controller, which the quick quantity buttons rely on. The entry in campos_ is
// what lets `textoCambiado` find the field, and there is one per CampoIngreso, because insert()
// replaces an earlier one.
QLineEdit* IngresoStockRapidoPantalla::campo_(CampoIngreso campo, const QString& nombre, bool mayusculas) {
    auto* e = new QLineEdit;
    e->setObjectName(nombre);
    e->setText(controlador_->texto(campo));
    if (mayusculas) e->setValidator(new MayusculasTextInputFormatter(e));
    connect(e, &QLineEdit::textChanged, this,
            [this, campo](const QString& t) { controlador_->ponerTexto(campo, t); });
    campos_.insert(int(campo), e);
    return e;
}

// `alLado` shares the label's line, as the suggestion button does next to the SKU. The label and
// the field live in the returned widget, so hiding that widget hides both; refrescar_() uses this
// for the supplier SKU and the purchase price.
QWidget* IngresoStockRapidoPantalla::conEtiqueta_(const QString& etiqueta, QWidget* campo, QWidget* alLado) {
    auto* w = new QWidget;
    auto* c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(4);
    auto* fila = new QHBoxLayout;
    fila->addWidget(texto(etiqueta, "etiquetaGrande"), 1);
    if (alLado) fila->addWidget(alLado);
    c->addLayout(fila);
    c->addWidget(campo);
    return w;
}

// Runs once, before the article has been read, with the values the controller has at that moment.
// What depends on permissions or on the loaded article is only given its place here, and
// refrescar_() fills, hides or rebuilds it later. Widgets that a later redraw touches are kept as
// members; the rest are wired here and stay local.
QWidget* IngresoStockRapidoPantalla::construirFormulario_() {
    auto* f = new QWidget;
    f->setObjectName(QStringLiteral("formularioIngresoRapido"));
    auto* c = new QVBoxLayout(f);
    c->setContentsMargins(16, 12, 16, 16);
    c->setSpacing(12);
    auto* ctrl = controlador_.get();

    stockSistema_ = texto(QString(), "cuerpoPequeno", f, QStringLiteral("stockEnSistema"));
    c->addWidget(stockSistema_);
    c->addWidget(titulo(QStringLiteral("Datos del producto")));

    // The strip has its own scroll area with a fixed height and no vertical bar, so many photos
    // scroll sideways without making the form wider or taller.
    auto* desplazaFotos = new QScrollArea;
    desplazaFotos->setFrameShape(QFrame::NoFrame);
    desplazaFotos->setFixedHeight(118);
    desplazaFotos->setWidgetResizable(true);
    desplazaFotos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tiraFotos_ = new QWidget;
    tiraFotos_->setObjectName(QStringLiteral("tiraFotos"));
    desplazaFotos->setWidget(tiraFotos_);
    c->addWidget(desplazaFotos);
    c->addWidget(texto(QStringLiteral(u"Hasta 20 fotos. JPG, PNG, WebP o AVIF (máx. 5 MB por foto)."),
                       "cuerpoPequeno"));

    c->addWidget(
        conEtiqueta_(QStringLiteral("Nombre"), campo_(CampoIngreso::nombre, QStringLiteral("campoNombre"))));

    // The button keeps its place beside the label from the start; refrescar_() decides whether it
    // shows, whether it can be pressed and which text it carries.
    sugerirSku_ = boton(QStringLiteral("Sugerir"), QStringLiteral("btnSugerirSkuEdicion"));
    sugerirSku_->setFlat(true);
    connect(sugerirSku_, &QPushButton::clicked, this,
            [ctrl] { lanzar(ctrl->sugerirSkuConIa(), QStringLiteral("SKU")); });
    auto* filaSku = new QHBoxLayout;
    // El SKU y el de proveedor se escanean de la etiqueta: el código llega entero, sin enviar.
    QLineEdit* sku = campo_(CampoIngreso::sku, QStringLiteral("campoSku"), true);
    QLineEdit* skuProveedor = campo_(CampoIngreso::skuProveedor, QStringLiteral("campoSkuProveedor"), true);
    for (QLineEdit* e : {sku, skuProveedor})
        EntradaLectorTeclado::marcarTomaCodigos(e, EntradaLectorTeclado::ModoCodigo::soloTexto);
    filaSku->addWidget(conEtiqueta_(QStringLiteral("SKU"), sku, sugerirSku_), 1);
    filaSkuProveedor_ = conEtiqueta_(QStringLiteral("SKU proveedor"), skuProveedor);
    filaSku->addWidget(filaSkuProveedor_, 1);
    c->addLayout(filaSku);
    mensajesSku_ = new ArticuloValidacionSkuMensajes(f);
    c->addWidget(mensajesSku_);

    // El propio artículo nunca cuenta como otro dueño de su código.
    QPointer<IngresoStockRapidoController> vivo(ctrl);
    // The widget keeps this callback, and it can outlive the controller: controlador_ is a member,
    // destroyed before QWidget deletes its children. The QPointer is null by then and the call
    // does nothing. The same holds for the other callbacks that capture a QPointer. At this point
    // item() is still the row the page was opened with, which already carries the article's id.
    auto* codigo =
        new CampoCodigoBarras(ctrl->item().idArticulo, [vivo](const std::optional<QString>& aviso) {
            if (vivo) vivo->ponerAvisoCodigoBarras(aviso);
        });
    // This line edit comes from inside another widget, so campo_() can't create it. The same steps
    // are repeated in the same order: text, connection, entry in campos_. Without the entry, a
    // code set by the controller would not reach the field.
    auto* lineaCodigo = codigo->lineaEdicion();
    lineaCodigo->setText(ctrl->texto(CampoIngreso::codigoBarras));
    connect(lineaCodigo, &QLineEdit::textChanged, this,
            [this](const QString& t) { controlador_->ponerTexto(CampoIngreso::codigoBarras, t); });
    campos_.insert(int(CampoIngreso::codigoBarras), lineaCodigo);
    c->addWidget(codigo);

    bloqueUrl_ = new QWidget;
    auto* cu = new QVBoxLayout(bloqueUrl_);
    cu->setContentsMargins(0, 0, 0, 0);
    cu->addWidget(conEtiqueta_(QStringLiteral("Link del producto (proveedor / web)"),
                               campo_(CampoIngreso::urlWeb, QStringLiteral("campoUrlWeb"))));
    cu->addWidget(
        texto(QStringLiteral(u"Opcional. Si lo llenas, aparece el botón «Web» en la vista del producto."),
              "cuerpoPequeno"));
    c->addWidget(bloqueUrl_);

    // A range of 0 to 0 puts QProgressBar in its busy state, since there is no percentage to show.
    // refrescar_() shows it while the groups load.
    auto* barraGrupos = new QProgressBar;
    barraGrupos->setRange(0, 0);
    barraGrupos->setMaximumHeight(3);
    barraGrupos->setTextVisible(false);
    barraGrupos_ = barraGrupos;
    c->addWidget(barraGrupos_);
    clasificacion_ = new QWidget;
    clasificacion_->setObjectName(QStringLiteral("clasificacionIngreso"));
    auto* columnaClasificacion = new QVBoxLayout(clasificacion_);
    columnaClasificacion->setContentsMargins(0, 0, 0, 0);
    columnaClasificacion->setSpacing(12);
    // Classification is drawn by two widgets of this class. This one shows the assignment part and
    // lasts as long as the form; the one for the tree is created in refrescarClasificacion_() and
    // goes above it. It starts with empty inputs, and the first redraw of the form brings the real
    // ones.
    asignacionClasificacion_ = new ClasificacionIngresoArticulo(EntradasClasificacionIngreso{}, clasificacion_);
    columnaClasificacion->addWidget(asignacionClasificacion_);
    c->addWidget(clasificacion_);

    c->addWidget(titulo(QStringLiteral("Productos relacionados (opcional)")));
    relacionados_ = new SelectorProductosRelacionados(EntradasProductosRelacionados{}, f);
    c->addWidget(relacionados_);

    sugerirSat_ = boton(QStringLiteral("Sugerir"), QStringLiteral("btnSugerirClaveSatEdicion"));
    sugerirSat_->setFlat(true);
    connect(sugerirSat_, &QPushButton::clicked, this,
            [ctrl] { lanzar(ctrl->sugerirClaveSatConIa(), QStringLiteral("SAT")); });
    auto* filaSat = new QHBoxLayout;
    filaSat->addWidget(titulo(QStringLiteral(u"Datos SAT (facturación)")), 1);
    filaSat->addWidget(sugerirSat_);
    c->addLayout(filaSat);
    // A holder with a fixed place in the column. construirCamposSat_() empties and refills it, so
    // replacing the fields doesn't alter their position in the form.
    camposSat_ = new QWidget;
    camposSat_->setObjectName(QStringLiteral("camposSat"));
    c->addWidget(camposSat_);
    construirCamposSat_();

    c->addWidget(texto(QStringLiteral(u"Descripción"), "etiquetaGrande"));
    // Holds the description editor for the same reason: the editor is created again when the
    // article arrives, and the holder keeps its place between the SAT data and the notes. The
    // editor made now has the text known before loading.
    contenedorDescripcion_ = new QWidget;
    contenedorDescripcion_->setLayout(new QVBoxLayout);
    contenedorDescripcion_->layout()->setContentsMargins(0, 0, 0, 0);
    c->addWidget(contenedorDescripcion_);
    crearEditorDescripcion_();

    bloqueNotas_ = new QWidget;
    auto* cn = new QVBoxLayout(bloqueNotas_);
    cn->setContentsMargins(0, 0, 0, 0);
    cn->addWidget(conEtiqueta_(QStringLiteral("Notas internas (solo sistema)"),
                               campo_(CampoIngreso::notasInternas, QStringLiteral("campoNotasInternas"))));
    cn->addWidget(
        texto(QStringLiteral("Solo visible al agregar o editar. No aparece en detalle, PDF ni documentos "
                             "impresos."),
              "cuerpoPequeno"));
    c->addWidget(bloqueNotas_);

    // Both chips are created before the price rows because the function below receives them ready
    // made and only places them. refrescar_() later sets them from the controller, so the state
    // kept there is what shows.
    ivaVenta_ = new ChipIvaPrecio(ctrl->precioVentaConIva(), [vivo](bool v) {
        if (vivo) vivo->ponerPrecioVentaConIva(v);
    });
    ivaVenta_->setObjectName(QStringLiteral("chipIvaVenta"));
    ivaCompra_ = new ChipIvaPrecio(ctrl->precioCompraConIva(), [vivo](bool v) {
        if (vivo) vivo->ponerPrecioCompraConIva(v);
    });
    ivaCompra_->setObjectName(QStringLiteral("chipIvaCompra"));
    // Builds the row of one price: sign, field, tax chip and a help line below. `ayuda` is a
    // reference to the member, so the label created here stays reachable for refrescar_(). Its
    // object name derives from the field's: `campoPrecioVenta` gives `ayudaPrecioVenta`, so field
    // names must contain `campo` for the two to differ.
    const auto precio = [this](CampoIngreso campo, const QString& nombre, ChipIvaPrecio* chip,
                               QLabel*& ayuda) {
        auto* w = new QWidget;
        auto* cc = new QVBoxLayout(w);
        cc->setContentsMargins(0, 0, 0, 0);
        auto* fila = new QHBoxLayout;
        fila->addWidget(texto(QStringLiteral("$ "), "cuerpoGrande"));
        auto* e = campo_(campo, nombre);
        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        fila->addWidget(e, 1);
        fila->addWidget(chip);
        cc->addLayout(fila);
        ayuda = texto(QString(), "cuerpoPequeno", nullptr,
                      QString(nombre).replace(QStringLiteral("campo"), QStringLiteral("ayuda")));
        cc->addWidget(ayuda);
        return w;
    };
    auto* filaPrecios = new QHBoxLayout;
    filaPrecios->addWidget(conEtiqueta_(QStringLiteral("Precio venta"),
                                        precio(CampoIngreso::precioVenta, QStringLiteral("campoPrecioVenta"),
                                               ivaVenta_, ayudaVenta_)),
                           1);
    bloqueCompra_ = conEtiqueta_(
        QStringLiteral("Precio compra"),
        precio(CampoIngreso::precioCompra, QStringLiteral("campoPrecioCompra"), ivaCompra_, ayudaCompra_));
    filaPrecios->addWidget(bloqueCompra_, 1);
    c->addLayout(filaPrecios);
    // Starts empty. refrescar_() puts the margin card here only when the purchase price may be
    // shown.
    margen_ = new QWidget;
    columnaMargen_ = new QVBoxLayout(margen_);
    columnaMargen_->setContentsMargins(0, 0, 0, 0);
    c->addWidget(margen_);

    auto* excluir = new QCheckBox(QStringLiteral(u"Excluir del ranking de más vendidos"));
    excluir->setObjectName(QStringLiteral("excluirMasVendidos"));
    excluir->setChecked(ctrl->excluirMasVendidos());
    // The two connections face each other without looping, because setChecked() emits toggled only
    // if the value really changes. The second one brings the saved value when the article loads.
    connect(excluir, &QCheckBox::toggled, this, [ctrl](bool v) { ctrl->ponerExcluirMasVendidos(v); });
    connect(ctrl, &IngresoStockRapidoController::cambio, excluir,
            [excluir, ctrl] { excluir->setChecked(ctrl->excluirMasVendidos()); });
    c->addWidget(excluir);
    c->addWidget(
        texto(QStringLiteral("Cable/metro u otros consumibles que distorsionan el top"), "cuerpoPequeno"));
    auto* linea = new QFrame;
    linea->setFrameShape(QFrame::HLine);
    c->addWidget(linea);

    inventario_ = new QWidget;
    inventario_->setObjectName(QStringLiteral("seccionInventario"));
    auto* ci = new QVBoxLayout(inventario_);
    ci->setContentsMargins(0, 0, 0, 0);
    ci->addWidget(titulo(QStringLiteral("Ingreso de inventario")));
    // Updates straight from `cambio` and not through refrescar_(), so it needs no member. The
    // label is the context of the connection, which therefore ends when the label does. It stays
    // empty until the first signal arrives.
    auto* stockActual =
        texto(QString(), "tituloPequeno", inventario_, QStringLiteral("stockActualInventario"));
    ci->addWidget(stockActual);
    connect(ctrl, &IngresoStockRapidoController::cambio, stockActual, [stockActual, ctrl] {
        stockActual->setText(QStringLiteral("Stock actual en sistema: ") +
                             formatoCantidadStock(ctrl->item().stock));
    });
    auto* modos = new QHBoxLayout;
    modoIngresar_ = boton(QStringLiteral("Ingresar cantidad"), QStringLiteral("modoIngresarCantidad"));
    modoAjustar_ = boton(QStringLiteral("Ajustar stock"), QStringLiteral("modoAjustarStock"));
    // Being checkable only lets the buttons look pressed. They are not an exclusive group: the
    // click changes the mode in the controller, and refrescarInventario_() then marks one and
    // unmarks the other.
    for (auto* b : {modoIngresar_, modoAjustar_})
        b->setCheckable(true);
    connect(modoIngresar_, &QPushButton::clicked, this,
            [ctrl] { ctrl->cambiarModoInventario(ModoInventarioIngresoRapido::ingresarCantidad); });
    connect(modoAjustar_, &QPushButton::clicked, this,
            [ctrl] { ctrl->cambiarModoInventario(ModoInventarioIngresoRapido::ajustarStock); });
    modos->addWidget(modoIngresar_);
    modos->addWidget(modoAjustar_);
    modos->addStretch(1);
    ci->addLayout(modos);

    // This block and the target block below are both created and share the same place.
    // refrescarInventario_() shows one of them according to the mode, so what was typed in the
    // hidden field stays in it.
    bloqueStockIngreso_ = new QWidget;
    auto* cin = new QVBoxLayout(bloqueStockIngreso_);
    cin->setContentsMargins(0, 0, 0, 0);
    auto* cantidad = campo_(CampoIngreso::cantidad, QStringLiteral("campoCantidad"));
    cantidad->setPlaceholderText(QStringLiteral(u"Vacío = solo guardar datos del producto"));
    cin->addWidget(conEtiqueta_(QStringLiteral("Cantidad a ingresar"), cantidad));
    cin->addWidget(
        texto(QStringLiteral("Indica unidades solo si ingresas mercancía al stock"), "cuerpoPequeno"));
    auto* rapidas = new QHBoxLayout;
    for (int n : {1, 5, 10, 25}) {
        auto* b = boton(QString::number(n), QStringLiteral("cantidadRapida%1").arg(n));
        // Replaces the quantity instead of adding to it: pressing 5 and then 10 leaves 10. Since
        // setText() emits textChanged, the controller gets the number as if it had been typed.
        connect(b, &QPushButton::clicked, cantidad, [cantidad, n] { cantidad->setText(QString::number(n)); });
        rapidas->addWidget(b);
    }
    rapidas->addStretch(1);
    cin->addLayout(rapidas);
    ci->addWidget(bloqueStockIngreso_);

    bloqueStockObjetivo_ = new QWidget;
    auto* cob = new QVBoxLayout(bloqueStockObjetivo_);
    cob->setContentsMargins(0, 0, 0, 0);
    auto* objetivo = campo_(CampoIngreso::stockObjetivo, QStringLiteral("campoStockObjetivo"));
    objetivo->setPlaceholderText(QStringLiteral("Stock total que debe quedar"));
    cob->addWidget(conEtiqueta_(QStringLiteral("Ajustar al stock"), objetivo));
    auto* ayudaObjetivo = texto(QString(), "cuerpoPequeno");
    // The example follows the article's real stock: with 12 units it reads as going from 12 to 20.
    // It is rewritten on `cambio` so that it stops showing the figure of the opening row once the
    // full article is in.
    connect(ctrl, &IngresoStockRapidoController::cambio, ayudaObjetivo, [ayudaObjetivo, ctrl] {
        ayudaObjetivo->setText(QStringLiteral("Ej.: actual ") + formatoCantidadStock(ctrl->item().stock) +
                               QStringLiteral(u" → escribe 20 para dejar 20 en inventario"));
    });
    cob->addWidget(ayudaObjetivo);
    ci->addWidget(bloqueStockObjetivo_);

    auto* minimo = campo_(CampoIngreso::stockMinimo, QStringLiteral("campoStockMinimo"));
    minimo->setPlaceholderText(QStringLiteral("0 = sin alerta"));
    ci->addWidget(conEtiqueta_(QStringLiteral("Stock mínimo (alerta de bajo stock)"), minimo));
    ci->addWidget(
        texto(QStringLiteral(u"Aparece en \"Bajo stock\" cuando la existencia llegue a este número. 0 = sin "
                             u"alerta"),
              "cuerpoPequeno"));
    // Not made with campo_() because of its signal. textEdited fires when the user types and not
    // on setText(), so a location placed by the controller isn't taken for a user's edit. With
    // textChanged, the value arriving from the loaded article would look typed. It is still
    // entered in campos_ so that `textoCambiado` can fill it.
    auto* ubicacion = new QLineEdit;
    ubicacion->setObjectName(QStringLiteral("campoUbicacion"));
    ubicacion->setMaxLength(40);
    ubicacion->setValidator(new MayusculasTextInputFormatter(ubicacion));
    ubicacion->setPlaceholderText(QStringLiteral("Pasillo / anaquel / nivel (ej. A-3-2)"));
    ubicacion->setText(ctrl->texto(CampoIngreso::ubicacion));
    campos_.insert(int(CampoIngreso::ubicacion), ubicacion);
    connect(ubicacion, &QLineEdit::textEdited, this, [ctrl](const QString& t) { ctrl->ubicacionEditada(t); });
    ci->addWidget(conEtiqueta_(QStringLiteral(u"Ubicación en almacén"), ubicacion));
    // The permission is asked once, while building: without it the card doesn't exist for the rest
    // of the page's life. The label data, in contrast, is requested through a function, so it
    // reflects the form when the card asks for it and not when it was built.
    if (ctrl->puedeImprimirEtiquetas())
        ci->addWidget(new TarjetaImprimirEtiquetas([ctrl] { return ctrl->datosEtiqueta(); }));
    proveedorBloque_ = new QWidget;
    proveedorBloque_->setObjectName(QStringLiteral("selectorProveedor"));
    ci->addWidget(proveedorBloque_);
    c->addWidget(inventario_);
    c->addStretch(1);
    return f;
}

// Confirming is a coroutine and goes through lanzar() with the title of its messages, while
// cancelling is a plain call. Neither closes the page from here; that comes through the
// controller's signal.
QWidget* IngresoStockRapidoPantalla::construirAcciones_() {
    auto* w = new QFrame;
    w->setObjectName(QStringLiteral("accionesIngresoRapido"));
    w->setFrameShape(QFrame::StyledPanel);
    auto* fila = new QHBoxLayout(w);
    cancelar_ = boton(QStringLiteral("Cancelar"), QStringLiteral("cancelarIngresoRapido"), w);
    cancelar_->setFlat(true);
    guardar_ = boton(QStringLiteral("Guardar cambios"), QStringLiteral("guardarIngresoRapido"), w);
    guardar_->setDefault(true);
    auto* ctrl = controlador_.get();
    connect(cancelar_, &QPushButton::clicked, this, [ctrl] { ctrl->cancelar(); });
    connect(guardar_, &QPushButton::clicked, this,
            [ctrl] { lanzar(ctrl->confirmar(), QStringLiteral("Inventario")); });
    fila->addWidget(cancelar_);
    fila->addStretch(1);
    fila->addWidget(guardar_);
    return w;
}

// Copies the controller's state to the widgets and can be repeated as often as needed. It doesn't
// touch the plain line edits, so a redraw while the user types loses neither text nor cursor. Once
// the page is closed it returns at once, which covers a timer that was already waiting at that
// moment.
void IngresoStockRapidoPantalla::refrescar_() {
    auto* c = controlador_.get();
    if (c->cerrado()) return;
    // The form needs both conditions: loading finished and no error. While either fails, the title
    // uses the row the page was opened with and the rest of the widgets stay as they were, hidden
    // on the other page of the stack.
    const bool formulario = !c->cargando() && !c->errorCarga();
    titulo_->setText(QStringLiteral(u"Ingreso rápido — ") +
                     (formulario ? c->item().nombre : c->fila().nombre));
    paginas_->setCurrentIndex(formulario ? 1 : 0);
    if (!formulario) {
        textoCarga_->setText(c->errorCarga().value_or(QStringLiteral(u"Cargando datos del producto…")));
        return;
    }
    const auto& a = c->item();
    stockSistema_->setText(QStringLiteral("Stock en sistema: ") + a.stockVisible());
    refrescarFotos_();

    // While a suggestion is being asked for, the button stays visible even if another one can't be
    // requested; otherwise it would vanish together with its progress text. In that state it shows
    // but can be pressed only if puedeSugerirSku() says so. The SAT button follows the same rule.
    sugerirSku_->setVisible(c->puedeSugerirSku() || c->sugiriendoSku());
    sugerirSku_->setEnabled(c->puedeSugerirSku());
    sugerirSku_->setText(c->sugiriendoSku() ? QStringLiteral(u"Sugiriendo…") : QStringLiteral(u"✦ Sugerir"));
    sugerirSat_->setVisible(c->puedeSugerirClaveSat() || c->sugiriendoClaveSat());
    sugerirSat_->setEnabled(c->puedeSugerirClaveSat());
    sugerirSat_->setText(c->sugiriendoClaveSat() ? QStringLiteral(u"Sugiriendo…")
                                                 : QStringLiteral(u"✦ Sugerir"));
    filaSkuProveedor_->setVisible(c->mostrarSkuProveedor());

    const auto& v = c->validacionSku();
    EstadoValidacionSku estadoSku;
    estadoSku.validandoSku = v.validandoSku();
    estadoSku.skuDisponible = v.skuDisponible();
    estadoSku.mostrarHint = true;
    // Con el SKU de proveedor oculto su comprobación no cuenta.
    estadoSku.mostrarSkuProveedor = c->mostrarSkuProveedor();
    if (estadoSku.mostrarSkuProveedor) {
        estadoSku.validandoSkuProveedor = v.validandoSkuProveedor();
        estadoSku.skuProveedorDisponible = v.skuProveedorDisponible();
    }
    mensajesSku_->mostrar(estadoSku);

    bloqueUrl_->setVisible(c->mostrarUrlWeb());
    barraGrupos_->setVisible(c->cargandoGrupos());
    refrescarClasificacion_();
    refrescarRelacionados_();

    // Una sugerencia aplicada cambia las claves de golpe: los campos se crean de nuevo con ellas.
    if (versionSatVista_ != c->versionCamposSat()) construirCamposSat_();
    // findData() gives -1 for a code that isn't in the list. Passing that on would leave the combo
    // with nothing selected, so an unknown code keeps the current choice instead.
    if (objetoImp_ && objetoImp_->findData(c->objetoImp()) >= 0)
        objetoImp_->setCurrentIndex(objetoImp_->findData(c->objetoImp()));
    // El editor solo toma su texto al crearse: cuando llega el artículo completo se crea de
    // nuevo con la descripción guardada.
    if (!descripcionDelArticulo_) {
        // Marked before creating, and never unmarked here, so the editor is replaced a single
        // time: on the first redraw with the form ready. Replacing it on later redraws would throw
        // away the cursor and whatever position the user had in the text.
        descripcionDelArticulo_ = true;
        crearEditorDescripcion_();
    }
    bloqueNotas_->setVisible(c->mostrarNotasInternas());

    bloqueCompra_->setVisible(c->mostrarPrecioCompra());
    ivaVenta_->setIncluyeIva(c->precioVentaConIva());
    ivaCompra_->setIncluyeIva(c->precioCompraConIva());
    // The help line gets text only when ayudaPrecioSinIva() returns some; an empty string clears
    // what an earlier state had left there.
    ayudaVenta_->setText(
        ayudaPrecioSinIva(c->precioVentaConIva(), c->precioVentaNetoCapturado()).value_or(QString()));
    ayudaCompra_->setText(
        ayudaPrecioSinIva(c->precioCompraConIva(), c->precioCompraNetoCapturado()).value_or(QString()));
    // The card takes its text when created, so each redraw discards the old one and makes another.
    // If the purchase price is not visible the column stays empty, because the margin would let
    // the user work that price out. The percentage is rounded to a whole number: 33.4 shows as
    // 33%.
    while (auto* item = columnaMargen_->takeAt(0)) {
        if (auto* w = item->widget()) w->deleteLater();
        delete item;
    }
    if (c->mostrarPrecioCompra()) {
        auto* tarjeta = new AppInfoCard(
            QStringLiteral("Margen de Ganancia: ") + formatoMoneda(c->margenGanancia()) +
            QStringLiteral(" (") + QString::number(qRound(c->margenPorcentaje())) + QStringLiteral("%)"));
        tarjeta->setObjectName(QStringLiteral("margenGanancia"));
        columnaMargen_->addWidget(tarjeta);
    }
    refrescarInventario_();

    // The redraw that follows the start of a save turns both buttons off, and the one that follows
    // its end turns them on again, so a failed save leaves the page ready for another try.
    cancelar_->setEnabled(!c->guardando());
    guardar_->setEnabled(!c->guardando());
    guardar_->setText(c->guardando() ? QStringLiteral(u"Guardando…") : QStringLiteral("Guardar cambios"));
}

// The text shown is the one the controller has at this moment, so it must already hold the right
// description when this is called. The previous editor is deleted later and not here, in case one
// of its own handlers is still running. Edits go back as HTML through `alCambiar`.
void IngresoStockRapidoPantalla::crearEditorDescripcion_() {
    auto* ctrl = controlador_.get();
    if (descripcion_) descripcion_->deleteLater();
    DescripcionArticuloEditor::Opciones od;
    od.htmlInicial = ctrl->descripcionHtml();
    od.altura = 180;
    od.mostrarPestanaHtml = false;
    QPointer<IngresoStockRapidoController> c(ctrl);
    od.alCambiar = [c](const QString& html) {
        if (c) c->actualizarDescripcionHtml(html);
    };
    // Pasted or inserted images are uploaded apart from the article's photo strip, and the editor
    // receives the address to place in the HTML. Bytes and name are taken by value because the
    // coroutine outlives the call that starts it, and references would be left dangling at the
    // wait. It captures nothing, so it doesn't depend on the page.
    od.subirImagen = [](QByteArray bytes, QString nombre) -> QCoro::Task<QString> {
        auto tarea = buscar<ApiArticuloService>().subirImagenArticulo(bytes, nombre);
        const auto r = co_await std::move(tarea);
        co_return r.accessUrl;
    };
    descripcion_ = new DescripcionArticuloEditor(od, contenedorDescripcion_);
    descripcion_->setObjectName(QStringLiteral("editorDescripcion"));
    contenedorDescripcion_->layout()->addWidget(descripcion_);
}

// Draws the strip again from the controller's list. Slots call back with their position, so they
// are valid only for the list they were made from; rebuilding all of them keeps positions and
// photos matched after one is removed.
void IngresoStockRapidoPantalla::refrescarFotos_() {
    auto* c = controlador_.get();
    // A widget accepts one layout, so the old one has to go before the new one is created on the
    // same strip. Deleting a layout doesn't delete its widgets, hence the separate pass over the
    // direct children. They are deleted later because a slot may be the one that started the
    // change.
    delete tiraFotos_->layout();
    for (auto* hijo : tiraFotos_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        hijo->deleteLater();
    auto* fila = new QHBoxLayout(tiraFotos_);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    const auto& fotos = c->fotos();
    QPointer<IngresoStockRapidoController> ctrl(c);
    for (int i = 0; i < fotos.size(); ++i) {
        // The number shown counts from 1 and the callbacks use the position from 0: the slot
        // labelled 3 calls with 2. A slot gets both the local data and the remote address, and a
        // missing one arrives as an empty string.
        DatosHuecoFoto d;
        d.numero = i + 1;
        d.alTocar = [ctrl, i] {
            if (ctrl) lanzar(ctrl->seleccionarImagen(i), QStringLiteral("Imagen"));
        };
        d.alQuitar = [ctrl, i] {
            if (ctrl) ctrl->limpiarHuecoImagen(i);
        };
        d.rutaLocal = fotos[i].rutaNueva.value_or(QString());
        d.bytesLocal = fotos[i].bytes;
        d.mimeLocal = fotos[i].mime.value_or(QString());
        d.urlRemota = fotos[i].url.value_or(QString());
        fila->addWidget(new AppPhotoSlot(d, tiraFotos_));
    }
    // One empty slot closes the strip while there is room. With 3 photos it carries number 4 and
    // adds instead of replacing; with 20 it isn't drawn, so the limit shows in the page itself. It
    // has no `alQuitar`, as there is nothing to remove.
    if (fotos.size() < IngresoStockRapidoController::maxFotos) {
        DatosHuecoFoto d;
        d.numero = static_cast<int>(fotos.size()) + 1;
        d.alTocar = [ctrl] {
            if (ctrl) lanzar(ctrl->agregarImagenes(), QStringLiteral("Imagen"));
        };
        fila->addWidget(new AppPhotoSlot(d, tiraFotos_));
    }
    fila->addStretch(1);
}

// Gathers what the classification widgets show and what they call. Lists and choices are copies of
// this moment, so they have to be passed again after each change. The callbacks hold a QPointer
// and do nothing once the controller is gone.
EntradasClasificacionIngreso IngresoStockRapidoPantalla::entradasClasificacion_() const {
    auto* c = controlador_.get();
    QPointer<IngresoStockRapidoController> ctrl(c);
    // Turns a controller method that returns a task into a plain callback. It takes a function
    // that receives the controller and the widget's arguments, and returns another that checks the
    // controller is alive and hands the task to lanzar() with a common title. Actions that finish
    // at once don't need it and call the controller directly.
    const auto tarea = [ctrl](auto f) {
        return [ctrl, f](auto&&... args) {
            if (ctrl) lanzar(f(*ctrl, args...), QStringLiteral(u"Clasificación"));
        };
    };
    EntradasClasificacionIngreso e;
    e.hayCategoria = c->categoriaElegida();
    e.subCategorias = c->subCategorias();
    e.idSubCategoria = c->idSubCategoriaArticulo();
    e.onSubCategoria = tarea([](IngresoStockRapidoController& x, std::optional<qint64> id) { return x.elegirSubCategoria(id); });
    e.gruposFiltro = c->gruposFiltroOpcional();
    e.idGrupoFiltro = c->idGrupoFiltro();
    e.onGrupoFiltro = tarea([](IngresoStockRapidoController& x, std::optional<qint64> id) { return x.elegirGrupo(id); });
    e.subGrupos = c->subGrupos();
    e.idSubGrupoFiltro = c->idSubGrupoFiltro();
    e.onSubGrupoFiltro = [ctrl](std::optional<qint64> id) {
        if (ctrl) ctrl->elegirSubGrupo(id);
    };
    e.nivelAsignacion = c->nivelAsignacion();
    e.onNivelAsignacion = [ctrl](NivelAsignacionArticulo n) {
        if (ctrl) ctrl->ponerNivelAsignacion(n);
    };
    e.gruposVisibles = c->gruposEtiquetasVisibles();
    // Unlike the lists, this asks the controller each time it is called, so a widget that checks
    // it again after a click sees the new selection without waiting for fresh inputs. Without a
    // controller nothing counts as selected.
    e.estaSeleccionada = [ctrl](qint64 id) { return ctrl && ctrl->etiquetasSeleccionadasIds().contains(id); };
    e.onAlternarEtiqueta = [ctrl](const GrupoEtiqueta& g, qint64 id) {
        if (ctrl) ctrl->alternarEtiqueta(g, id);
    };
    e.onAlternarGrupo = [ctrl](const GrupoEtiqueta& g) {
        if (ctrl) ctrl->alternarGrupoAsignacion(g);
    };
    e.onAgregarEtiquetaEnGrupo = tarea([](IngresoStockRapidoController& x, const GrupoEtiqueta& g,
                                          std::optional<qint64> sub) { return x.agregarEtiquetaRapidaEnGrupo(g, sub); });
    e.onAgregarEtiquetaEnDirectorio =
        tarea([](IngresoStockRapidoController& x) { return x.agregarEtiquetaRapidaEnDirectorio(); });
    e.onAgregarSubCategoria = tarea([](IngresoStockRapidoController& x) { return x.agregarSubCategoriaRapida(); });
    e.onAgregarGrupo = tarea([](IngresoStockRapidoController& x) { return x.agregarGrupoEtiquetaRapido(); });
    e.onAgregarSubGrupo = tarea(
        [](IngresoStockRapidoController& x, const GrupoEtiqueta& g) { return x.agregarSubGrupoRapidoEnGrupo(g); });
    e.incluirChipsGlobalesSerie = c->incluirChipsGlobalesSerie();
    e.onIncluirChipsGlobalesSerie = [ctrl](bool v) {
        if (ctrl) ctrl->ponerIncluirChipsGlobalesSerie(v);
    };
    e.incluirChipsGlobalesSubGrupo = c->incluirChipsGlobalesSubGrupo();
    e.onIncluirChipsGlobalesSubGrupo = [ctrl](bool v) {
        if (ctrl) ctrl->ponerIncluirChipsGlobalesSubGrupo(v);
    };
    return e;
}

// Both widgets receive the same inputs and differ in which half they hide: one draws the tree, the
// other the assignment. The department and category combos wrap the tree, and that whole cascade
// is rebuilt only when its signature changes; otherwise the tree is just updated, so an open combo
// isn't destroyed by an unrelated redraw.
void IngresoStockRapidoPantalla::refrescarClasificacion_() {
    auto* c = controlador_.get();
    QPointer<IngresoStockRapidoController> ctrl(c);
    EntradasClasificacionIngreso arbol = entradasClasificacion_();
    EntradasClasificacionIngreso asignacion = arbol;
    arbol.mostrarAsignacion = false;
    asignacion.mostrarArbol = false;

    QList<std::pair<qint64, QString>> deptos;
    // Departments and categories without an id are left out, since choosing one would give the
    // controller nothing to select.
    for (const auto& d : c->departamentos())
        if (d.idDepartamento) deptos.push_back({*d.idDepartamento, d.nombreDepartamento});
    // True only if the chosen department is among those offered. An empty optional equals no id,
    // so having none chosen gives false, and so does an id that the list doesn't contain.
    bool deptoOfrecido = false;
    for (const auto& [id, n] : deptos)
        deptoOfrecido = deptoOfrecido || c->idDepartamento() == id;
    QList<std::pair<qint64, QString>> cats;
    for (const auto& k : c->categorias())
        if (k.idCategoriaArticulo) cats.push_back({*k.idCategoriaArticulo, k.nombreCategoria});
    // Los combos de departamento y categoría se crean de nuevo solo cuando cambia su identidad.
    QStringList firma{QStringLiteral("depto-%1-%2").arg(c->idDepartamento().value_or(0)).arg(deptos.size()),
                      QStringLiteral("categoria-%1-%2").arg(c->idCategoriaArticulo().value_or(0)).arg(cats.size()),
                      QString::number(deptoOfrecido), QString::number(c->cargandoCategorias())};
    // Names are part of the signature because the combos show them: a renamed department must
    // rebuild them even though ids and counts stay the same. The control character that joins the
    // parts keeps neighbouring names apart, so `A` and `BC` don't read the same as `AB` and `C`.
    for (const auto& [id, n] : deptos + cats)
        firma << n;
    const QString nueva = firma.join(QChar(0x1f));
    if (nueva != firmaCascada_ || !arbolClasificacion_) {
        firmaCascada_ = nueva;
        // The old cascade is taken out now and deleted later. Without hiding it and removing its
        // parent, it would share the column with the new one until the event loop deletes it. It
        // can't be deleted on the spot, since its own combo may have caused the change.
        if (cascadaClasificacion_) {
            cascadaClasificacion_->hide();
            cascadaClasificacion_->setParent(nullptr);
            cascadaClasificacion_->deleteLater();
        }
        // Makes the small button for creating an entry that goes with each level. A new department
        // or category that changes the lists also changes the signature, and the next redraw
        // offers it in the combo.
        const auto accion = [this](const QString& t, const QString& nombre, std::function<void()> f) {
            auto* b = boton(t, nombre);
            b->setProperty("tipo", QStringLiteral("texto"));
            b->setIcon(iconoMaterial(QStringLiteral("add"), AppTheme::actual().colores.primary, 16));
            connect(b, &QPushButton::clicked, this, f);
            return b;
        };
        QWidget* comboDepto = nullptr;
        if (deptos.isEmpty()) {
            comboDepto = texto(QStringLiteral(u"Aún no hay departamentos. Crea uno con el botón Nuevo."), "cuerpoPequeno");
        } else {
            comboDepto = comboNivelJerarquia(NivelJerarquiaEtiquetas::departamento, QStringLiteral("comboDepartamento"), deptos,
                                    c->idDepartamento(), [ctrl](std::optional<qint64> id) {
                                        if (ctrl) lanzar(ctrl->elegirDepartamento(id), QStringLiteral(u"Clasificación"));
                                    });
        }
        QWidget* comboCategoria = nullptr;
        // Three cases in order. Without an offered department there is a hint, because a category
        // needs one to belong to. While categories load there is a busy bar, so the previous
        // department's list can't be used. Only then comes the combo. Both the offered department
        // and the loading state are in the signature, so passing from one case to another rebuilds
        // this part.
        if (!deptoOfrecido) {
            comboCategoria =
                texto(QStringLiteral("Elige o crea un departamento para agregar categorias."), "cuerpoPequeno");
        } else if (c->cargandoCategorias()) {
            auto* barra = new QProgressBar;
            barra->setRange(0, 0);
            barra->setMaximumHeight(3);
            barra->setTextVisible(false);
            comboCategoria = barra;
        } else {
            comboCategoria = comboNivelJerarquia(NivelJerarquiaEtiquetas::categoria, QStringLiteral("comboCategoria"), cats,
                                        c->idCategoriaArticulo(), [ctrl](std::optional<qint64> id) {
                                            if (ctrl) lanzar(ctrl->elegirCategoria(id), QStringLiteral(u"Clasificación"));
                                        });
        }
        // Built from the inside out, because each level takes the next one as an argument: the
        // tree goes into the category node, and that one into the department node.
        arbolClasificacion_ = new ClasificacionIngresoArticulo(arbol);
        auto* categoria = new NodoComboJerarquia(
            NivelJerarquiaEtiquetas::categoria, QStringLiteral("Rama dentro del departamento"), comboCategoria,
            accion(QStringLiteral("Nueva"), QStringLiteral("nuevaCategoria"),
                   [ctrl] {
                       if (ctrl) lanzar(ctrl->agregarCategoriaRapida(), QStringLiteral(u"Clasificación"));
                   }),
            arbolClasificacion_);
        cascadaClasificacion_ = new NodoComboJerarquia(
            NivelJerarquiaEtiquetas::departamento, QStringLiteral(u"Dónde vive el artículo"), comboDepto,
            accion(QStringLiteral("Nuevo"), QStringLiteral("nuevoDepartamento"),
                   [ctrl] {
                       if (ctrl) lanzar(ctrl->agregarDepartamentoRapido(), QStringLiteral(u"Clasificación"));
                   }),
            categoria);
        // Position 0 puts the cascade above the assignment widget, which has been in this layout
        // since the form was built. Adding it at the end would leave it below after the first
        // rebuild. The cast relies on construirFormulario_() having given this container a
        // QVBoxLayout.
        static_cast<QVBoxLayout*>(clasificacion_->layout())->insertWidget(0, cascadaClasificacion_);
    } else {
        arbolClasificacion_->actualizar(arbol);
    }
    asignacionClasificacion_->actualizar(asignacion);
}

// Passes the whole state of the related products on each redraw and lets the selector update
// itself, so it isn't recreated. The current article's id goes along with the catalogue, and the
// department follows the one chosen in the form, which may differ from the saved one.
void IngresoStockRapidoPantalla::refrescarRelacionados_() {
    auto* c = controlador_.get();
    QPointer<IngresoStockRapidoController> ctrl(c);
    EntradasProductosRelacionados e;
    e.catalogo = c->catalogoRelacionados();
    e.idArticuloActual = c->item().idArticulo;
    e.idsSeleccionados = c->idsRelacionados();
    e.alAgregar = [ctrl](const ArticuloListaItem& a) {
        if (ctrl) ctrl->agregarRelacionado(a);
    };
    e.alQuitar = [ctrl](qint64 id) {
        if (ctrl) ctrl->quitarRelacionado(id);
    };
    e.idDepartamento = c->idDepartamento();
    // The search text is taken by value so that it lasts through the wait. If the controller is
    // already gone, the result is an empty list and not an error.
    e.buscar = [ctrl](QString texto) -> QCoro::Task<QList<ArticuloListaItem>> {
        if (!ctrl) co_return QList<ArticuloListaItem>{};
        auto tarea = ctrl->buscarParaRelacionados(texto);
        co_return co_await std::move(tarea);
    };
    e.grupos = c->gruposCompatibilidad();
    e.grupoPorRelacionado = c->grupoPorRelacionado();
    e.grupoInversoPorRelacionado = c->grupoInversoPorRelacionado();
    // A pair of articles can have a group in each direction, so there are two maps and two
    // callbacks. An empty group is passed on as it is, which leaves the relation without one.
    e.alAsignarGrupo = [ctrl](const ArticuloListaItem& a, std::optional<qint64> g) {
        if (ctrl) ctrl->asignarGrupoRelacionado(a.idArticulo, g);
    };
    e.alAsignarGrupoInverso = [ctrl](const ArticuloListaItem& a, std::optional<qint64> g) {
        if (ctrl) ctrl->asignarGrupoInversoRelacionado(a.idArticulo, g);
    };
    relacionados_->actualizar(std::move(e));
}

// The order of the steps matters. First everything in the section is shown or hidden together,
// then the notice for services, and at the end the blocks that depend on the mode. Done the other
// way round, the general step would show again what the mode had just hidden.
void IngresoStockRapidoPantalla::refrescarInventario_() {
    auto* c = controlador_.get();
    const bool servicio = c->item().esServicio;
    inventario_->setVisible(true);
    // Qt makes widgets of nested layouts direct children of the section, so this pass reaches the
    // mode buttons too. The blocks inside keep their own content and are switched as a whole.
    for (auto* w : inventario_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        w->setVisible(!servicio);
    // Created on the first redraw of the form and found by its name from then on, so repeated
    // redraws don't pile up copies. From the second time on, the general pass above has already
    // switched it the wrong way round, and the line after the condition corrects it.
    auto* avisoServicio = inventario_->findChild<QLabel*>(QStringLiteral("servicioSinInventario"));
    if (!avisoServicio) {
        avisoServicio = texto(QStringLiteral("Servicio sin inventario: siempre disponible, no lleva stock."),
                              "cuerpoMediano", inventario_, QStringLiteral("servicioSinInventario"));
        inventario_->layout()->addWidget(avisoServicio);
    }
    avisoServicio->setVisible(servicio);
    // A service carries no stock, so the mode and the supplier are left untouched; everything they
    // affect is already hidden.
    if (servicio) return;
    const bool ingresar = c->modo() == ModoInventarioIngresoRapido::ingresarCantidad;
    modoIngresar_->setChecked(ingresar);
    modoAjustar_->setChecked(!ingresar);
    bloqueStockIngreso_->setVisible(ingresar);
    bloqueStockObjetivo_->setVisible(!ingresar);

    // Emptied before deciding whether it is shown, so a list from an earlier state isn't left
    // inside the hidden block. The combo is created again each time with the suppliers and the
    // choice that the controller holds now.
    auto* l = vaciar(proveedorBloque_);
    proveedorBloque_->setVisible(c->mostrarSelectorProveedor());
    if (!c->mostrarSelectorProveedor()) return;
    // With nothing to choose, a line of text takes the combo's place, so the user learns why no
    // supplier can be picked.
    if (c->proveedores().isEmpty()) {
        l->addWidget(texto(QStringLiteral("No hay proveedores registrados"), "cuerpoPequeno"));
        return;
    }
    QList<std::pair<qint64, QString>> opciones;
    for (const auto& p : c->proveedores())
        opciones.push_back({p.idProveedor, p.nombreProveedor});
    auto* cb = combo(QStringLiteral("comboProveedor"), opciones,
                     c->proveedor() ? std::optional<qint64>(c->proveedor()->idProveedor) : std::nullopt);
    QPointer<IngresoStockRapidoController> ctrl(c);
    // `activated` comes from a choice made by the user and not from setting the index by code, so
    // placing the current supplier doesn't count as choosing it. An entry without a usable id is
    // ignored. The lambda holds the combo, but the combo is also the sender, so it exists while
    // this runs.
    connect(cb, &QComboBox::activated, this, [ctrl, cb](int) {
        if (ctrl && idDeCombo(cb)) ctrl->ponerProveedor(*idDeCombo(cb));
    });
    l->addWidget(texto(QStringLiteral("Proveedor"), "etiquetaGrande"));
    l->addWidget(cb);
}

// Creates the SAT fields from the controller's current values. It runs while the form is built and
// again when the controller raises versionCamposSat(), that is, when values change in a block and
// not by typing.
void IngresoStockRapidoPantalla::construirCamposSat_() {
    auto* ctrl = controlador_.get();
    // Noted at the start so that refrescar_() sees the view up to date. Without it, every redraw
    // would rebuild the fields and interrupt whoever was searching for a key in them.
    versionSatVista_ = ctrl->versionCamposSat();
    auto* l = vaciar(camposSat_);
    QPointer<IngresoStockRapidoController> vivo(ctrl);
    CamposSatFacturacion::Valores v;
    v.claveProdServ = ctrl->texto(CampoIngreso::claveProdServ);
    v.alCambiarClaveProdServ = [vivo](const QString& clave) {
        if (vivo) vivo->ponerTexto(CampoIngreso::claveProdServ, clave);
    };
    v.claveUnidad = ctrl->texto(CampoIngreso::claveUnidad);
    v.alCambiarClaveUnidad = [vivo](const QString& clave) {
        if (vivo) vivo->ponerTexto(CampoIngreso::claveUnidad, clave);
    };
    v.objetoImp = ctrl->objetoImp();
    v.alCambiarObjetoImp = [vivo](const QString& codigo) {
        if (vivo) vivo->ponerObjetoImp(codigo);
    };
    v.etiquetaClaveProdServ = QStringLiteral(u"ClaveProdServ (8 dígitos)");
    auto* campos = new CamposSatFacturacion(v);
    // These pointers have to be renewed on each rebuild, because the previous fields are already
    // marked for deletion. `textoCambiado` and refrescar_() write through them.
    claveProdServ_ = campos->claveProdServ();
    claveUnidad_ = campos->claveUnidad();
    objetoImp_ = campos->objetoImp();
    l->addWidget(campos);
}

// Opens the page and gives back what was captured, or nothing if it was not confirmed. The caller
// must wait for the task, since the result exists only after the page closes. The row is moved
// into the page, so it belongs to it from then on.
QCoro::Task<std::optional<IngresoStockRapidoConfirmacion>>
IngresoStockRapidoDialog::mostrar(ArticuloListaItem fila, QWidget* context) {
    // The page hangs from the window that contains `context` or, without one, from the active
    // window. With neither there is nothing to be modal over, so it ends without a result and
    // without creating the page.
    QWidget* ventana = context ? context->window() : QApplication::activeWindow();
    if (!ventana) co_return std::nullopt;
    // a mano: la página es de esta corrutina, que la crea, espera su señal de cierre y la borra;
    // si alguien más la borra antes, no hay resultado.
    QPointer<IngresoStockRapidoPantalla> pagina = new IngresoStockRapidoPantalla(std::move(fila), ventana);
    // Having a parent would draw the page inside it; the flag turns it into a window of its own.
    // Being modal to the window blocks the one it came from and not the whole application, and
    // taking its size makes it cover it.
    pagina->setWindowFlag(Qt::Window, true);
    pagina->setWindowModality(Qt::WindowModal);
    // Closing must not delete the page, because the result is still read from its controller after
    // the wait.
    pagina->setAttribute(Qt::WA_DeleteOnClose, false);
    pagina->resize(ventana->size());
    pagina->show();
    co_await qCoro(pagina.data(), &IngresoStockRapidoPantalla::cerrada);
    std::optional<IngresoStockRapidoConfirmacion> resultado;
    // The pointer is checked again because the parent window may have deleted the page during the
    // wait. The result is copied before asking for the deletion, which happens later, once the
    // signal that resumed this coroutine has finished.
    if (pagina) {
        resultado = pagina->controlador().resultado();
        pagina->deleteLater();
    }
    co_return resultado;
}

} // namespace nuvra
