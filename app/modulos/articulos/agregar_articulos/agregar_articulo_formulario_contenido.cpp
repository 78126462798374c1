/*
 * Builds the form for adding or editing a product, or just its button bar, on top of one
 * AgregarArticulosController that holds the data. What the user changes goes straight to the
 * controller; its cambio signal arms a zero-delay timer, and refrescar_ then brings the widgets in
 * line with it. The description editor and the margin cards also have signals of their own. Parts
 * that would lose focus or an open list are rebuilt when a stored signature or version number
 * differs, and otherwise updated in place. The widgets must exist before the first refrescar_,
 * which uses most of them without checking.
 */
#include "modulos/articulos/agregar_articulos/agregar_articulo_formulario_contenido.h"

#include "core/escaner/entrada_lector_teclado.h"
#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_info_card.h"
#include "core/ui/app_photo_slot.h"
#include "core/ui/campo_codigo_barras.h"
#include "core/ui/chip_iva_precio.h"
#include "core/ui/descripcion_articulo_editor.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/mayusculas_text_input_formatter.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/texto_editable.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_controller.h"
#include "modulos/articulos/compartido/campos_sat_facturacion.h"
#include "modulos/articulos/compartido/clasificacion_ingreso_articulo.h"
#include "modulos/articulos/compartido/jerarquia_etiquetas_estilo.h"
#include "modulos/articulos/compartido/nodo_combo_jerarquia.h"
#include "modulos/articulos/compartido/selector_productos_relacionados.h"
#include "modulos/articulos/ingreso_rapido/articulo_validacion_sku_mensajes.h"
#include "modulos/etiquetas/tarjeta_imprimir_etiquetas.h"
#include "services/api_articulo_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

// Plain text format keeps characters such as < in a label from being read as markup. estilo is
// stored as a dynamic property on the label and goes through fromLatin1, so it has to be a plain
// Latin-1 name.
QLabel* textoFormArticulo(const QString& t, const char* estilo, const QString& nombre = {}) {
    auto* l = new QLabel(t);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

QLabel* tituloFormArticulo(const QString& t) {
    // Starts from the label's current font, so that bold changes the weight and leaves family and
    // size alone.
    auto* l = textoFormArticulo(t, "tituloMediano");
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton* botonFormArticulo(const QString& t, const QString& nombre) {
    auto* b = new QPushButton(t);
    b->setObjectName(nombre);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Un interruptor con su explicación debajo.
QWidget* interruptorFormArticulo(const QString& t, const QString& subtitulo, const QString& nombre,
                                 QCheckBox*& caja) {
    auto* w = new QWidget;
    auto* c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(2);
    // The caller receives the checkbox through this reference. Callers set its starting state
    // first and connect toggled afterwards, so loading the value isn't taken for a change by the
    // user.
    caja = new QCheckBox(t);
    caja->setObjectName(nombre);
    c->addWidget(caja);
    c->addWidget(textoFormArticulo(subtitulo, "cuerpoPequeno"));
    return w;
}

// Empties a layout together with its widgets so that it can be filled again. takeAt hands over the
// item, which is why it is deleted here; for a nested row the item is the layout itself, so it has
// to be emptied before that delete. Spacers have neither layout nor widget and are just deleted.
void vaciarFormArticulo(QLayout* l) {
    while (auto* item = l->takeAt(0)) {
        // Los widgets de una fila anidada son del widget de arriba, no de la fila: se van con
        // ella o quedarían visibles debajo de los nuevos.
        if (auto* anidado = item->layout()) vaciarFormArticulo(anidado);
        if (auto* w = item->widget()) {
            // deleteLater waits for the event loop, so a button or slot whose own click led here
            // isn't destroyed while its handler is still running. Until then the widget would
            // still be painted, hence the hide().
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

const QStringList& unidadesFormArticulo() {
    static const QStringList u{QStringLiteral("PIEZA"), QStringLiteral("METRO"), QStringLiteral("KG"),
                               QStringLiteral("LITRO"), QStringLiteral("CAJA"),  QStringLiteral("PAQUETE"),
                               QStringLiteral("ROLLO")};
    return u;
}

} // namespace

QString AgregarArticuloFormularioContenido::textoBotonGuardar(bool editando) {
    return editando ? QStringLiteral("Actualizar Producto") : QStringLiteral("Guardar Producto");
}

AgregarArticuloFormularioContenido::AgregarArticuloFormularioContenido(AgregarArticulosController& controller,
                                                                       Opciones opciones, QWidget* parent)
    : QWidget(parent)
    , ctrl_(&controller)
    , opciones_(std::move(opciones)) {
    setObjectName(opciones_.soloAccionesPie ? QStringLiteral("pieFormularioArticulo")
                                            : QStringLiteral("formularioArticulo"));
    // A single-shot timer of 0 ms fires once the event loop is free again. That groups several
    // cambio signals into one refresh and runs it after the handler that raised them, which
    // matters because a refresh may replace the very widget that was clicked.
    refresco_ = new QTimer(this);
    refresco_->setSingleShot(true);
    refresco_->setInterval(0);
    connect(refresco_, &QTimer::timeout, this, &AgregarArticuloFormularioContenido::refrescar_);
    connect(&controller, &AgregarArticulosController::cambio, this,
            &AgregarArticuloFormularioContenido::programarRefresco_);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    // The bar alone has no description or margin widgets, so it doesn't listen to the signals that
    // rebuild them. It does listen to cambio, for the state of its save button.
    if (!opciones_.soloAccionesPie) {
        columna->addWidget(construirCampos_());
        connect(&controller, &AgregarArticulosController::refrescarDescripcion, this,
                &AgregarArticuloFormularioContenido::crearEditorDescripcion_);
        connect(&controller, &AgregarArticulosController::refrescarMargen, this,
                &AgregarArticuloFormularioContenido::refrescarMargen_);
    }
    if (opciones_.soloAccionesPie || opciones_.conAccionesPie) columna->addWidget(construirPie_());
    // Called directly, not through the timer, so the form already shows the controller's state
    // when the constructor ends.
    refrescar_();
}

AgregarArticuloFormularioContenido::~AgregarArticuloFormularioContenido() = default;

// Starting a timer that is already running restarts it: three cambio signals in one handler end in
// a single refrescar_.
void AgregarArticuloFormularioContenido::programarRefresco_() {
    refresco_->start();
}

// Ties a line edit to a controller text in both directions. The new widget has no parent; the
// layout that receives it gives it one. It takes the current text on creation, so a field rebuilt
// later shows what was already typed.
QLineEdit* AgregarArticuloFormularioContenido::linea_(TextoEditable& texto, const QString& nombre,
                                                      const QString& pista, bool mayusculas) {
    auto* e = new QLineEdit;
    e->setObjectName(nombre);
    e->setPlaceholderText(pista);
    if (mayusculas) e->setValidator(new MayusculasTextInputFormatter(e));
    e->setText(texto.texto());
    // textEdited fires for typing and not for setText, so text coming from the controller isn't
    // sent back to it. The receiver is texto, which ends the connection if that object goes away
    // and keeps the captured reference from being used afterwards.
    connect(e, &QLineEdit::textEdited, &texto, [&texto](const QString& t) { texto.ponerTexto(t); });
    connect(&texto, &TextoEditable::textoCambiado, e, [e](const QString& t) {
        // Writing the same text again would move the cursor to the end while the user types in the
        // middle, so equal text is left alone.
        if (e->text() != t) e->setText(t);
    });
    return e;
}

QPlainTextEdit* AgregarArticuloFormularioContenido::areaNotas_(TextoEditable& texto) {
    auto* area = new QPlainTextEdit;
    area->setObjectName(QStringLiteral("campoNotasInternasArticulo"));
    area->setPlaceholderText(QStringLiteral("Observaciones para usuarios autorizados"));
    area->setTabChangesFocus(true);
    enlazarArea(area, texto);
    // Dos renglones vacío, crece hasta tres y de ahí se desplaza.
    const auto ajustar = [area] {
        // For a QPlainTextEdit the document layout gives its height in lines, not pixels. So an
        // empty area counts 1 and is raised to 2, and five lines are held at 3; the pixel height
        // is worked out from that number below.
        const int renglones = int(area->document()->documentLayout()->documentSize().height());
        const int n = std::clamp(renglones, 2, 3);
        const int alto = n * area->fontMetrics().lineSpacing() + 2 * int(area->document()->documentMargin()) +
                         2 * area->frameWidth() + 4;
        // Setting the height can lead to another layout pass and another documentSizeChanged;
        // skipping an unchanged height stops that chain.
        if (area->height() != alto) area->setFixedHeight(alto);
    };
    connect(area->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, area, ajustar);
    connect(area, &QPlainTextEdit::textChanged, area, [area] {
        // Text beyond 1000 characters is cut from the end, even when the excess was inserted in
        // the middle: pasting up to 1200 drops the last 200. The cut raises textChanged again, and
        // that second call returns at once because the size is now 1000. Going through a cursor,
        // instead of setting the whole text, leaves the rest of the document as it was.
        constexpr qsizetype kMaximo = 1000;
        const QString t = area->toPlainText();
        if (t.size() <= kMaximo) return;
        QTextCursor cursor(area->document());
        cursor.setPosition(int(kMaximo));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
    ajustar();
    return area;
}

// Creates the fields once, in screen order. Parts whose content varies are left here as empty
// containers, to be filled by the crear and refrescar methods. It must run before those, because
// they write into the containers and labels stored along the way.
QWidget* AgregarArticuloFormularioContenido::construirCampos_() {
    auto* c = ctrl_.data();
    auto* f = new QWidget;
    f->setObjectName(QStringLiteral("camposFormularioArticulo"));
    auto* col = new QVBoxLayout(f);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);
    // The callbacks below are tied to widgets of this form and can outlast the controller. The
    // QPointer turns null when the controller is destroyed, so they test it before each use.
    QPointer<AgregarArticulosController> vivo(c);

    // 1. Fotos.
    auto* caja = new QFrame;
    caja->setObjectName(QStringLiteral("panelFotosArticulo"));
    caja->setFrameShape(QFrame::StyledPanel);
    auto* cajaCol = new QVBoxLayout(caja);
    auto* desplazaFotos = new QScrollArea;
    desplazaFotos->setFrameShape(QFrame::NoFrame);
    desplazaFotos->setFixedHeight(AppPhotoSlot::lado + 18);
    desplazaFotos->setWidgetResizable(true);
    desplazaFotos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tiraFotos_ = new QWidget;
    tiraFotos_->setObjectName(QStringLiteral("tiraFotosArticulo"));
    new QHBoxLayout(tiraFotos_);
    desplazaFotos->setWidget(tiraFotos_);
    cajaCol->addWidget(desplazaFotos);
    auto* pistaFotos =
        textoFormArticulo(QStringLiteral(u"Hasta 20 fotos. JPG, PNG, WebP o AVIF (máx. 5 MB por foto)."),
                          "cuerpoPequeno");
    pistaFotos->setAlignment(Qt::AlignHCenter);
    cajaCol->addWidget(pistaFotos);
    col->addWidget(caja);

    // 2. Nombre.
    col->addWidget(tituloFormArticulo(QStringLiteral("Nombre del Producto")));
    col->addWidget(linea_(c->nombreCtrl, QStringLiteral("campoNombreArticulo"), QStringLiteral("Ej. Camara 5 MPX")));

    // 3. Descripción.
    col->addWidget(tituloFormArticulo(QStringLiteral(u"Descripción")));
    contenedorDescripcion_ = new QWidget;
    auto* cd = new QVBoxLayout(contenedorDescripcion_);
    cd->setContentsMargins(0, 0, 0, 0);
    col->addWidget(contenedorDescripcion_);

    // 4. Notas internas.
    bloqueNotas_ = new QWidget;
    auto* cn = new QVBoxLayout(bloqueNotas_);
    cn->setContentsMargins(0, 0, 0, 0);
    cn->addWidget(textoFormArticulo(QStringLiteral("Notas internas (solo sistema)"), "etiquetaGrande"));
    cn->addWidget(areaNotas_(c->notasInternasCtrl));
    cn->addWidget(textoFormArticulo(
        QStringLiteral("Solo visible al agregar o editar. No aparece en detalle, PDF ni documentos impresos."),
        "cuerpoPequeno"));
    col->addWidget(bloqueNotas_);

    // 5. Clasificación: la cascada arriba y, debajo, el nivel de asignación y las etiquetas.
    auto* clasificacion = new QWidget;
    clasificacion->setObjectName(QStringLiteral("clasificacionArticulo"));
    columnaClasificacion_ = new QVBoxLayout(clasificacion);
    columnaClasificacion_->setContentsMargins(0, 0, 0, 0);
    columnaClasificacion_->setSpacing(12);
    // Created with empty entries; refrescarClasificacion_ supplies the real ones and inserts the
    // cascade above it, at position 0 of this column.
    asignacion_ = new ClasificacionIngresoArticulo(EntradasClasificacionIngreso{}, clasificacion);
    columnaClasificacion_->addWidget(asignacion_);
    col->addWidget(clasificacion);

    // 6. Relacionados.
    col->addWidget(tituloFormArticulo(QStringLiteral("Productos relacionados (opcional)")));
    relacionados_ = new SelectorProductosRelacionados(EntradasProductosRelacionados{}, f);
    col->addWidget(relacionados_);

    // 7-8. Datos SAT.
    auto* filaSat = new QHBoxLayout;
    filaSat->addWidget(tituloFormArticulo(QStringLiteral(u"Datos SAT (facturación)")), 1);
    sugerirSat_ = botonFormArticulo(QStringLiteral("Sugerir"), QStringLiteral("btnSugerirClaveSat"));
    sugerirSat_->setFlat(true);
    connect(sugerirSat_, &QPushButton::clicked, this, [vivo] {
        if (vivo) lanzar(vivo->sugerirClaveSatConIa(), QStringLiteral("SAT"));
    });
    filaSat->addWidget(sugerirSat_);
    col->addLayout(filaSat);
    camposSat_ = new QWidget;
    camposSat_->setObjectName(QStringLiteral("camposSatArticulo"));
    new QVBoxLayout(camposSat_);
    camposSat_->layout()->setContentsMargins(0, 0, 0, 0);
    col->addWidget(camposSat_);

    // 9-10. SKU y SKU de proveedor.
    auto* filaSku = new QHBoxLayout;
    auto* columnaSku = new QWidget;
    auto* cs = new QVBoxLayout(columnaSku);
    cs->setContentsMargins(0, 0, 0, 0);
    auto* cabezaSku = new QHBoxLayout;
    cabezaSku->addWidget(textoFormArticulo(QStringLiteral("SKU"), "etiquetaGrande"), 1);
    sugerirSku_ = botonFormArticulo(QStringLiteral("Sugerir"), QStringLiteral("btnSugerirSku"));
    sugerirSku_->setFlat(true);
    connect(sugerirSku_, &QPushButton::clicked, this, [vivo] {
        if (vivo) lanzar(vivo->sugerirSkuConIa(), QStringLiteral("SKU"));
    });
    cabezaSku->addWidget(sugerirSku_);
    cs->addLayout(cabezaSku);
    // El SKU y el de proveedor se escanean de la etiqueta: el código llega entero, sin enviar.
    auto* sku = linea_(c->skuCtrl, QStringLiteral("campoSkuArticulo"), QStringLiteral("Ej. K1"), true);
    EntradaLectorTeclado::marcarTomaCodigos(sku, EntradaLectorTeclado::ModoCodigo::soloTexto);
    cs->addWidget(sku);
    filaSku->addWidget(columnaSku, 1);
    columnaSkuProveedor_ = new QWidget;
    auto* csp = new QVBoxLayout(columnaSkuProveedor_);
    csp->setContentsMargins(0, 0, 0, 0);
    csp->addWidget(textoFormArticulo(QStringLiteral("SKU proveedor"), "etiquetaGrande"));
    auto* skuProveedor = linea_(c->skuProveedorCtrl, QStringLiteral("campoSkuProveedorArticulo"),
                                QStringLiteral("Ej. HFW1801TLMN-IL"), true);
    EntradaLectorTeclado::marcarTomaCodigos(skuProveedor, EntradaLectorTeclado::ModoCodigo::soloTexto);
    csp->addWidget(skuProveedor);
    filaSku->addWidget(columnaSkuProveedor_, 1);
    col->addLayout(filaSku);
    mensajesSku_ = new ArticuloValidacionSkuMensajes(f);
    col->addWidget(mensajesSku_);

    // 11. Código de barras; el propio artículo no cuenta como otro dueño del código.
    auto* codigo = new CampoCodigoBarras(c->idArticulo.value(), [vivo](const std::optional<QString>& aviso) {
        if (vivo) vivo->avisoCodigoBarras = aviso;
    });
    codigo->setObjectName(QStringLiteral("campoCodigoBarrasArticulo"));
    auto* lineaCodigo = codigo->lineaEdicion();
    lineaCodigo->setPlaceholderText(QStringLiteral("Escanea con cámara o lector (opcional)"));
    lineaCodigo->setText(c->codigoBarrasCtrl.texto());
    // textChanged, unlike textEdited, also fires when the code is placed by program, so a code set
    // that way reaches the controller too. There is no endless loop, because the return path
    // writes just when the text differs. It is connected after the first setText, so loading the
    // code isn't reported as a change.
    connect(lineaCodigo, &QLineEdit::textChanged, this, [vivo](const QString& t) {
        if (vivo) vivo->codigoBarrasCtrl.ponerTexto(t);
    });
    connect(&c->codigoBarrasCtrl, &TextoEditable::textoCambiado, lineaCodigo, [lineaCodigo](const QString& t) {
        if (lineaCodigo->text() != t) lineaCodigo->setText(t);
    });
    col->addWidget(codigo);

    // 12. Link del producto.
    bloqueUrl_ = new QWidget;
    auto* cu = new QVBoxLayout(bloqueUrl_);
    cu->setContentsMargins(0, 0, 0, 0);
    cu->addWidget(tituloFormArticulo(QStringLiteral("Link del producto (proveedor / web)")));
    auto* url = linea_(c->urlWebCtrl, QStringLiteral("campoUrlWebArticulo"),
                       QStringLiteral("https://www.proveedor.com/producto/123"));
    url->setMaxLength(700);
    url->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText);
    cu->addWidget(url);
    cu->addWidget(textoFormArticulo(
        QStringLiteral(u"Opcional. Si lo llenas, aparece el botón «Web» en la vista del producto."), "cuerpoPequeno"));
    col->addWidget(bloqueUrl_);

    // 13. Servicio.
    QCheckBox* servicio = nullptr;
    col->addWidget(interruptorFormArticulo(
        QStringLiteral("Sin inventario (servicio)"),
        QStringLiteral(u"Siempre disponible: no lleva stock, no se descuenta al vender y no entra a conteos, "
                       u"reportes de existencias ni reposición"),
        QStringLiteral("switchEsServicio"), servicio));
    servicio->setChecked(c->esServicio.value());
    connect(servicio, &QCheckBox::toggled, this, [vivo](bool v) {
        if (!vivo) return;
        vivo->esServicio = v;
        Q_EMIT vivo->cambio();
    });
    // Brings the checkbox up to date when the controller changes it, for example on loading
    // another product. If the change started in the checkbox itself, both values already match and
    // nothing more happens.
    connect(c, &AgregarArticulosController::cambio, servicio, [servicio, vivo] {
        if (vivo && servicio->isChecked() != vivo->esServicio.value()) servicio->setChecked(vivo->esServicio.value());
    });

    // 14. Inventario.
    inventario_ = construirInventario_();
    col->addWidget(inventario_);

    // 15. Etiquetas: lo que el formulario tiene ahora, aunque no esté guardado.
    if (TarjetaImprimirEtiquetas::permitida()) {
        tarjetaEtiquetas_ = new TarjetaImprimirEtiquetas([vivo] {
            return vivo ? vivo->etiquetaDelFormulario() : DatosEtiquetaArticulo{};
        });
        tarjetaEtiquetas_->setObjectName(QStringLiteral("tarjetaEtiquetasArticulo"));
        col->addWidget(tarjetaEtiquetas_);
    }

    // 16-17. Interruptores.
    QCheckBox* separar = nullptr;
    col->addWidget(interruptorFormArticulo(QStringLiteral(u"Separar ganancia a reinversión"),
                                           QStringLiteral(u"Al vender, la utilidad alimenta bolsas de reinversión"),
                                           QStringLiteral("switchSepararGanancia"), separar));
    separar->setChecked(c->separarGananciaInventario.value());
    connect(separar, &QCheckBox::toggled, this, [vivo](bool v) {
        if (!vivo) return;
        vivo->separarGananciaInventario = v;
        // Raises refrescarMargen and not cambio: what depends on this switch is the warning card
        // that refrescarMargen_ draws, so the rest of the form needn't be refreshed.
        Q_EMIT vivo->refrescarMargen();
    });
    QCheckBox* excluir = nullptr;
    col->addWidget(interruptorFormArticulo(
        QStringLiteral(u"Excluir del ranking de más vendidos"),
        QStringLiteral(u"Útil para cable/metro u otros consumibles que distorsionan el top"),
        QStringLiteral("switchExcluirMasVendidos"), excluir));
    excluir->setChecked(c->excluirMasVendidos.value());
    connect(excluir, &QCheckBox::toggled, this, [vivo](bool v) {
        if (vivo) vivo->excluirMasVendidos = v;
    });
    // One handler keeps both checkboxes in line with the controller. The comparison avoids setting
    // a value that already matches, and setChecked on a real difference comes back through toggled
    // with the value the controller already holds.
    connect(c, &AgregarArticulosController::cambio, this, [separar, excluir, vivo] {
        if (!vivo) return;
        if (separar->isChecked() != vivo->separarGananciaInventario.value())
            separar->setChecked(vivo->separarGananciaInventario.value());
        if (excluir->isChecked() != vivo->excluirMasVendidos.value())
            excluir->setChecked(vivo->excluirMasVendidos.value());
    });

    // 18-20. Precios y margen.
    col->addWidget(tituloFormArticulo(QStringLiteral("Precios")));
    // The chip reports the click to the controller, and refrescar_ gives the resulting value back
    // through setIncluyeIva. The controller's value is therefore what the chip ends up showing.
    ivaVenta_ = new ChipIvaPrecio(c->precioVentaIncluyeIva.value(), [vivo](bool v) {
        if (vivo) vivo->alternarPrecioVentaIncluyeIva(v);
    });
    ivaVenta_->setObjectName(QStringLiteral("chipIvaVentaArticulo"));
    ivaCompra_ = new ChipIvaPrecio(c->precioCompraIncluyeIva.value(), [vivo](bool v) {
        if (vivo) vivo->alternarPrecioCompraIncluyeIva(v);
    });
    ivaCompra_->setObjectName(QStringLiteral("chipIvaCompraArticulo"));
    // Builds one price column: label, field with its IVA chip, and a help line below. The help
    // label goes back through ayuda because refrescarMargen_ fills it later.
    const auto precio = [this](TextoEditable& t, const QString& etiqueta, const QString& nombre, ChipIvaPrecio* chip,
                               QLabel*& ayuda) {
        auto* w = new QWidget;
        auto* cc = new QVBoxLayout(w);
        cc->setContentsMargins(0, 0, 0, 0);
        cc->addWidget(textoFormArticulo(etiqueta, "etiquetaGrande"));
        auto* fila = new QHBoxLayout;
        auto* e = linea_(t, nombre, QStringLiteral("$ 0.00"));
        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        fila->addWidget(e, 1);
        fila->addWidget(chip);
        cc->addLayout(fila);
        // The help label's name comes from the field's: campoPrecioVentaArticulo gives
        // ayudaPrecioVentaArticulo. replace changes the string in place, so it works on a copy of
        // nombre.
        ayuda = textoFormArticulo(QString(), "cuerpoPequeno",
                                  QString(nombre).replace(QStringLiteral("campo"), QStringLiteral("ayuda")));
        cc->addWidget(ayuda);
        return w;
    };
    auto* filaPrecios = new QHBoxLayout;
    filaPrecios->addWidget(precio(c->precioVentaCtrl, QStringLiteral("Costo de Venta ($)"),
                                  QStringLiteral("campoPrecioVentaArticulo"), ivaVenta_, ayudaVenta_),
                           1);
    columnaCompra_ = precio(c->precioCompraCtrl, QStringLiteral("Costo de compra ($)"),
                            QStringLiteral("campoPrecioCompraArticulo"), ivaCompra_, ayudaCompra_);
    filaPrecios->addWidget(columnaCompra_, 1);
    col->addLayout(filaPrecios);
    auto* margen = new QWidget;
    columnaMargen_ = new QVBoxLayout(margen);
    columnaMargen_->setContentsMargins(0, 0, 0, 0);
    col->addWidget(margen);
    col->addStretch(1);
    // These three need the containers and labels created above. The first two also record the
    // version they were built with, so the refrescar_ that follows in the constructor doesn't
    // build them again. refrescar_ doesn't draw the margin cards: they depend on this first call
    // and on the refrescarMargen signal.
    crearEditorDescripcion_();
    crearCamposSat_();
    refrescarMargen_();
    return f;
}

QWidget* AgregarArticuloFormularioContenido::construirInventario_() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("camposInventarioArticulo"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    // construirCampos_ stores the returned widget in inventario_, so both pointers name the same
    // one: hiding the section and emptying it act on a single container.
    contenedorInventario_ = w;
    return w;
}

// El inventario se arma de nuevo solo cuando cambia lo que decide su forma: un campo que se
// está escribiendo no se pierde en cada redibujo.
void AgregarArticuloFormularioContenido::refrescarInventario_() {
    auto* c = ctrl_.data();
    const bool servicio = c->esServicio.value();
    inventario_->setVisible(!servicio);
    const bool decimales = c->permiteDecimales.value();
    // The unit row also shows for a product that already uses decimals even if
    // stockDecimalDisponible is false, so that its setting stays visible and can be switched off.
    const bool conUnidad = c->stockDecimalDisponible.value() || decimales;
    // Holds what decides which fields exist and how they are labelled. A product sold by the metre
    // with decimals gives 0-1-1-METRO; turning decimals off changes it to 0-0-1-METRO or
    // 0-0-0-METRO, depending on stockDecimalDisponible. A new value that changes the shape of this
    // section has to be added here, or the section won't be rebuilt for it.
    const QString firma = QStringLiteral("%1-%2-%3-%4")
                              .arg(servicio)
                              .arg(decimales)
                              .arg(conUnidad)
                              .arg(c->unidadMedida.value());
    auto* stockTexto = contenedorInventario_->findChild<QLabel*>(QStringLiteral("stockContadorArticulo"));
    // With the same shape just the counter and the serial switch are updated; the text fields
    // follow the controller through linea_. The counter is missing in decimal mode and for
    // services, hence the null check.
    if (firma == firmaInventario_) {
        if (stockTexto) stockTexto->setText(formatoCantidadStock(c->stock.value()));
        if (auto* serie = contenedorInventario_->findChild<QCheckBox*>(QStringLiteral("switchControlaSerie"));
            serie && serie->isChecked() != c->controlaSerie.value())
            serie->setChecked(c->controlaSerie.value());
        return;
    }
    // Stored before the early return for services. Clearing that switch later gives a different
    // signature, and the emptied container is filled again.
    firmaInventario_ = firma;
    auto* l = static_cast<QVBoxLayout*>(contenedorInventario_->layout());
    vaciarFormArticulo(l);
    if (servicio) return;
    QPointer<AgregarArticulosController> vivo(c);

    auto* titulo = tituloFormArticulo(QStringLiteral("Stock Disponible"));
    l->addWidget(titulo);
    if (decimales) {
        auto* e = linea_(c->stockDecimalCtrl, QStringLiteral("campoStockDecimalArticulo"),
                         QStringLiteral("Existencia en ") + c->unidadMedida.value().toLower() +
                             QStringLiteral(" (ej. 12.5)"));
        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // linea_ has already connected textEdited to the controller's text, and Qt calls slots in
        // the order they were connected. So stockDecimalCtrl holds the new text by the time
        // capturarStockDecimal runs.
        connect(e, &QLineEdit::textEdited, this, [vivo](const QString& t) {
            if (vivo) vivo->capturarStockDecimal(t);
        });
        l->addWidget(e);
    } else {
        auto* fila = new QHBoxLayout;
        auto* menos = botonFormArticulo(QStringLiteral(u"−"), QStringLiteral("btnDecrementarStock"));
        menos->setToolTip(QStringLiteral("Quitar uno"));
        auto* mas = botonFormArticulo(QStringLiteral("+"), QStringLiteral("btnIncrementarStock"));
        mas->setToolTip(QStringLiteral("Agregar uno"));
        // The label keeps the object name that the start of this method searches for: that is how
        // the count follows the two buttons without rebuilding the section. Renaming it in one
        // place would freeze the number.
        auto* valor = textoFormArticulo(formatoCantidadStock(c->stock.value()), "tituloMediano",
                                        QStringLiteral("stockContadorArticulo"));
        valor->setWordWrap(false);
        valor->setAlignment(Qt::AlignCenter);
        valor->setMinimumWidth(64);
        connect(menos, &QPushButton::clicked, this, [vivo] {
            if (vivo) vivo->decrementarStock();
        });
        connect(mas, &QPushButton::clicked, this, [vivo] {
            if (vivo) vivo->incrementarStock();
        });
        fila->addWidget(menos);
        fila->addWidget(valor);
        fila->addWidget(mas);
        fila->addStretch(1);
        l->addLayout(fila);
    }

    l->addWidget(tituloFormArticulo(QStringLiteral(u"Stock mínimo")));
    auto* minimo = linea_(c->stockMinimoCtrl, QStringLiteral("campoStockMinimoArticulo"),
                          QStringLiteral(u"Alerta de bajo stock al llegar a este número (0 = sin alerta)"));
    minimo->setInputMethodHints(decimales ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
    l->addWidget(minimo);

    if (conUnidad) {
        auto* fila = new QHBoxLayout;
        auto* columnaUnidad = new QVBoxLayout;
        columnaUnidad->addWidget(textoFormArticulo(QStringLiteral("Unidad"), "etiquetaGrande"));
        auto* unidad = new QComboBox;
        unidad->setObjectName(QStringLiteral("comboUnidadMedida"));
        unidad->addItems(unidadesFormArticulo());
        // The same list fills the combo and gives the position, so the index matches. A unit
        // outside the list shows the first entry, PIEZA.
        const int i = unidadesFormArticulo().indexOf(c->unidadMedida.value());
        unidad->setCurrentIndex(i < 0 ? 0 : i);
        // activated fires when the user picks an entry and not when the index is set by code, so
        // building the combo doesn't change the unit in the controller.
        connect(unidad, &QComboBox::activated, this, [vivo, unidad](int) {
            if (vivo) vivo->cambiarUnidadMedida(unidad->currentText());
        });
        columnaUnidad->addWidget(unidad);
        fila->addLayout(columnaUnidad, 1);
        QCheckBox* conDecimales = nullptr;
        fila->addWidget(interruptorFormArticulo(QStringLiteral("Con decimales"), QStringLiteral("Ej. cable por metro"),
                                                QStringLiteral("switchPermiteDecimales"), conDecimales),
                        1);
        conDecimales->setChecked(decimales);
        connect(conDecimales, &QCheckBox::toggled, this, [vivo](bool v) {
            if (vivo) vivo->cambiarPermiteDecimales(v);
        });
        l->addLayout(fila);
    }

    l->addWidget(tituloFormArticulo(QStringLiteral(u"Ubicación en almacén")));
    auto* ubicacion = linea_(c->ubicacionCtrl, QStringLiteral("campoUbicacionArticulo"),
                             QStringLiteral("Pasillo / anaquel / nivel (ej. A-3-2). Opcional"), true);
    ubicacion->setMaxLength(40);
    // Besides the text link made by linea_, typing here marks the warehouse fields as edited.
    // Since setText doesn't raise textEdited, loading a product or a draft doesn't mark them.
    connect(ubicacion, &QLineEdit::textEdited, this, [vivo] {
        if (vivo) vivo->marcarCamposAlmacenEditados();
    });
    l->addWidget(ubicacion);

    QCheckBox* serie = nullptr;
    l->addWidget(interruptorFormArticulo(QStringLiteral(u"Controla número de serie"),
                                         QStringLiteral("Cada pieza lleva su serie (garantías, devoluciones al proveedor)"),
                                         QStringLiteral("switchControlaSerie"), serie));
    serie->setChecked(c->controlaSerie.value());
    connect(serie, &QCheckBox::toggled, this, [vivo](bool v) {
        // refrescarInventario_ also moves this switch to match the controller, and that raises
        // toggled. The values are equal in that case, and returning here keeps a plain refresh
        // from marking the fields as edited by the user.
        if (!vivo || vivo->controlaSerie.value() == v) return;
        vivo->controlaSerie = v;
        vivo->marcarCamposAlmacenEditados();
    });
}

// Builds the Cancel and Save bar, used alone or at the foot of the form. The save button starts
// with the text for a new product, and refrescar_ replaces it when the controller is editing.
QWidget* AgregarArticuloFormularioContenido::construirPie_() {
    auto* w = new QFrame;
    w->setObjectName(QStringLiteral("accionesFormularioArticulo"));
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(16, 8, 16, 8);
    cancelar_ = botonFormArticulo(QStringLiteral("Cancelar"), QStringLiteral("btnCancelarArticulo"));
    guardar_ = botonFormArticulo(textoBotonGuardar(false), QStringLiteral("btnGuardarArticulo"));
    guardar_->setDefault(true);
    QPointer<AgregarArticulosController> vivo(ctrl_);
    connect(cancelar_, &QPushButton::clicked, this, [vivo] {
        if (vivo) vivo->cancelar();
    });
    connect(guardar_, &QPushButton::clicked, this, [vivo] {
        // Permission and the saving flag are read again on the click itself. The button is
        // disabled by a refresh that comes a little later, and a second click in between must not
        // start another save.
        if (vivo && vivo->puedeMutarArticulo() && !vivo->guardando.value())
            lanzar(vivo->guardar(), QStringLiteral(u"Artículo"));
    });
    fila->addWidget(cancelar_);
    fila->addStretch(1);
    fila->addWidget(guardar_);
    return w;
}

// Copies the controller's state to the widgets and does nothing once the controller is gone or
// closed. The save button comes first because the bar alone has it too; the return after it is
// needed because, in that mode, none of the field widgets were created.
void AgregarArticuloFormularioContenido::refrescar_() {
    auto* c = ctrl_.data();
    if (!c || c->cerrado()) return;
    if (guardar_) {
        const bool ocupado = c->guardando.value();
        guardar_->setText(ocupado ? QStringLiteral(u"Guardando…") : textoBotonGuardar(c->editando()));
        guardar_->setEnabled(c->puedeMutarArticulo() && !ocupado);
        guardar_->setProperty("ocupado", ocupado);
    }
    if (opciones_.soloAccionesPie) return;
    refrescarFotos_();
    // The version differs when the description was replaced from outside the editor; the new
    // editor records the current one, so this happens once per change.
    if (versionDescripcionVista_ != c->versionDescripcion.value()) crearEditorDescripcion_();
    bloqueNotas_->setVisible(c->mostrarNotasInternas());
    refrescarClasificacion_();
    refrescarRelacionados_();
    // Una sugerencia aplicada cambia las claves de golpe: los campos se crean de nuevo con ellas.
    if (versionSatVista_ != c->versionClavesSat.value()) crearCamposSat_();
    // While a suggestion is running the button stays visible but disabled, even if puede has
    // turned false meanwhile. With both values false it is hidden.
    const auto botonSugerir = [](QPushButton* b, bool puede, bool sugiriendo) {
        b->setVisible(puede || sugiriendo);
        b->setEnabled(puede && !sugiriendo);
        b->setText(sugiriendo ? QStringLiteral(u"Sugiriendo…") : QStringLiteral(u"✦ Sugerir"));
    };
    botonSugerir(sugerirSat_, c->puedeSugerirClaveSat.value(), c->sugiriendoClaveSat.value());
    botonSugerir(sugerirSku_, c->puedeSugerirSku.value(), c->sugiriendoSku.value());
    columnaSkuProveedor_->setVisible(c->mostrarSkuProveedor());
    EstadoValidacionSku estado;
    estado.validandoSku = c->validandoSku();
    estado.skuDisponible = c->skuDisponible();
    estado.mostrarHint = false;
    estado.mostrarSkuProveedor = c->mostrarSkuProveedor();
    // The supplier part is asked for just when its field is shown; otherwise estado keeps its
    // default values for it.
    if (estado.mostrarSkuProveedor) {
        estado.validandoSkuProveedor = c->validandoSkuProveedor();
        estado.skuProveedorDisponible = c->skuProveedorDisponible();
    }
    mensajesSku_->mostrar(estado);
    bloqueUrl_->setVisible(c->mostrarUrlWeb());
    refrescarInventario_();
    columnaCompra_->setVisible(c->mostrarPrecioCompra());
    ivaVenta_->setIncluyeIva(c->precioVentaIncluyeIva.value());
    ivaCompra_->setIncluyeIva(c->precioCompraIncluyeIva.value());
}

// Rewrites the help lines and rebuilds the cards below the prices. It runs from construirCampos_
// and from the refrescarMargen signal. The cards take no input, so clearing and creating them
// again loses nothing the user was doing.
void AgregarArticuloFormularioContenido::refrescarMargen_() {
    auto* c = ctrl_.data();
    if (!c || !columnaMargen_) return;
    // The help function gives no value when there is nothing to explain, and the label is then
    // left empty.
    ayudaVenta_->setText(ayudaPrecioSinIva(c->precioVentaIncluyeIva.value(), c->precioVentaNeto()).value_or(QString()));
    ayudaCompra_->setText(
        ayudaPrecioSinIva(c->precioCompraIncluyeIva.value(), c->precioCompraNeto()).value_or(QString()));
    vaciarFormArticulo(columnaMargen_);
    if (c->mostrarPrecioCompra()) {
        // The percentage is rounded to a whole number, with halves away from zero: 33.4 shows as
        // 33% and 33.5 as 34%. The card is left out when the purchase price is hidden, since the
        // margin would give it away.
        auto* tarjeta = new AppInfoCard(QStringLiteral("Margen de Ganancia: ") + formatoMoneda(c->margenGanancia()) +
                                        QStringLiteral(" (") + QString::number(std::lround(c->margenPorcentaje())) +
                                        QStringLiteral("%)"));
        tarjeta->setObjectName(QStringLiteral("margenGananciaArticulo"));
        columnaMargen_->addWidget(tarjeta);
    }
    // Checked apart from the card above, so the warning can appear without the margin being shown.
    if (c->advertenciaSepararSinMargen()) {
        auto* aviso = new AppInfoCard(QStringLiteral(u"Aviso: separar ganancia está activo pero el margen es ≤ 0. "
                                                     u"Ajusta precios o desactiva la opción antes de guardar."));
        aviso->setObjectName(QStringLiteral("avisoSepararSinMargen"));
        columnaMargen_->addWidget(aviso);
    }
}

// Rebuilds the whole photo strip on each refresh: one slot per image and, while there is room, one
// more for adding. The slots hold no typed text, so replacing them loses nothing.
void AgregarArticuloFormularioContenido::refrescarFotos_() {
    auto* c = ctrl_.data();
    auto* fila = static_cast<QHBoxLayout*>(tiraFotos_->layout());
    vaciarFormArticulo(fila);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    const auto huecos = c->huecosImagen.value();
    QPointer<AgregarArticulosController> vivo(c);
    for (int i = 0; i < huecos.size(); ++i) {
        const auto& h = huecos[i];
        DatosHuecoFoto d;
        d.numero = i + 1;
        // The callbacks keep the position i and not the image itself. After an image is added or
        // removed the strip has to be rebuilt, which cambio does, or a slot would act on its old
        // position.
        d.alTocar = [vivo, i] {
            if (vivo) lanzar(vivo->seleccionarImagen(i), QStringLiteral("Imagen"));
        };
        d.alQuitar = [vivo, i] {
            if (vivo) vivo->limpiarHuecoImagen(i);
        };
        d.rutaLocal = h.rutaLocal.value_or(QString());
        d.bytesLocal = h.bytes;
        d.mimeLocal = h.mime.value_or(QString());
        d.urlRemota = h.urlRemota.value_or(QString());
        fila->addWidget(new AppPhotoSlot(d, tiraFotos_));
    }
    // With three photos this slot carries number 4. It has no alQuitar because there is nothing to
    // remove, and it is left out once the list reaches maxImagenes.
    if (huecos.size() < AgregarArticulosController::maxImagenes) {
        DatosHuecoFoto d;
        d.numero = static_cast<int>(huecos.size()) + 1;
        d.alTocar = [vivo] {
            if (vivo) lanzar(vivo->agregarImagenes(), QStringLiteral("Imagen"));
        };
        auto* agregar = new AppPhotoSlot(d, tiraFotos_);
        agregar->setObjectName(QStringLiteral("agregarFotoArticulo"));
        fila->addWidget(agregar);
    }
    fila->addStretch(1);
}

// Un editor nuevo cada vez que la descripción se reemplaza desde fuera (borrador, edición,
// limpiar): el editor solo toma su texto al crearse.
void AgregarArticuloFormularioContenido::crearEditorDescripcion_() {
    auto* c = ctrl_.data();
    if (!c || !contenedorDescripcion_) return;
    // refrescar_ creates a new editor whenever this number falls behind the controller's.
    // versionDescripcion should therefore change when the text is replaced from outside, and not
    // on each keystroke, or the editor would vanish under the cursor.
    versionDescripcionVista_ = c->versionDescripcion.value();
    if (descripcion_) {
        // The old editor lives on until the event loop deletes it; hidden, it isn't seen next to
        // the new one in the same layout.
        descripcion_->hide();
        descripcion_->deleteLater();
    }
    DescripcionArticuloEditor::Opciones od;
    od.htmlInicial = c->descripcionHtml;
    od.altura = opciones_.alturaDescripcion;
    od.mostrarPestanaHtml = true;
    QPointer<AgregarArticulosController> vivo(c);
    od.alCambiar = [vivo](const QString& html) {
        if (vivo) vivo->actualizarDescripcionHtml(html);
    };
    // Uploads an image placed in the description and returns the address the editor will use for
    // it. The bytes and the name come by value, so the coroutine keeps them for as long as the
    // upload is pending.
    od.subirImagen = [](QByteArray bytes, QString nombre) -> QCoro::Task<QString> {
        auto subida = buscar<ApiArticuloService>().subirImagenArticulo(bytes, nombre);
        const auto r = co_await std::move(subida);
        co_return r.accessUrl;
    };
    descripcion_ = new DescripcionArticuloEditor(od, contenedorDescripcion_);
    descripcion_->setObjectName(QStringLiteral("editorDescripcionArticulo"));
    contenedorDescripcion_->layout()->addWidget(descripcion_);
}

// Gathers a snapshot of the classification data plus the callbacks that send choices back to the
// controller. refrescarClasificacion_ uses it for both the tree and the assignment panel, so the
// two see the same data.
EntradasClasificacionIngreso AgregarArticuloFormularioContenido::entradasClasificacion_() const {
    auto* c = ctrl_.data();
    QPointer<AgregarArticulosController> vivo(c);
    // Wraps a controller coroutine as a plain callback: it checks that the controller is still
    // alive, passes on whatever arguments the callback receives and starts the task through
    // lanzar. The generic arguments let one wrapper serve callbacks with zero, one or two
    // parameters.
    const auto tarea = [vivo](auto f) {
        return [vivo, f](auto&&... args) {
            if (vivo) lanzar(f(*vivo, args...), QStringLiteral(u"Clasificación"));
        };
    };
    using C = AgregarArticulosController;
    EntradasClasificacionIngreso e;
    bool categoriaOfrecida = false;
    // The chosen category counts just if it is among those loaded: with 7 chosen and a list of 3
    // and 5, hayCategoria is false. The test that the entry has an id comes first because two
    // empty optionals compare equal, and an entry without id would then match having no choice.
    for (const auto& k : c->categorias.value())
        categoriaOfrecida = categoriaOfrecida || (k.idCategoriaArticulo && k.idCategoriaArticulo == c->idCategoriaArticulo.value());
    e.hayCategoria = categoriaOfrecida && c->idCategoriaArticulo.value().value_or(0) >= 1;
    e.subCategorias = c->subCategorias.value();
    e.idSubCategoria = c->idSubCategoriaArticulo.value();
    e.onSubCategoria = tarea([](C& x, std::optional<qint64> id) { return x.seleccionarSubCategoriaArticulo(id); });
    e.gruposFiltro = c->gruposFiltroOpcional();
    e.idGrupoFiltro = c->idGrupoFiltro.value();
    e.onGrupoFiltro = tarea([](C& x, std::optional<qint64> id) { return x.seleccionarGrupoFiltro(id); });
    e.subGrupos = c->subGrupos.value();
    e.idSubGrupoFiltro = c->idSubGrupoFiltro.value();
    e.onSubGrupoFiltro = [vivo](std::optional<qint64> id) {
        if (vivo) vivo->seleccionarSubGrupoFiltro(id);
    };
    e.nivelAsignacion = c->nivelAsignacion.value();
    e.onNivelAsignacion = [vivo](NivelAsignacionArticulo n) {
        if (!vivo) return;
        vivo->seleccionarNivelAsignacionArticulo(n);
        Q_EMIT vivo->cambio();
    };
    e.gruposVisibles = c->gruposEtiquetasVisibles();
    // Copied so that the callback answers from this snapshot; a later change in the selection
    // shows after the next actualizar.
    const auto seleccionadas = c->etiquetasSeleccionadasIds.value();
    e.estaSeleccionada = [seleccionadas](qint64 id) { return seleccionadas.contains(id); };
    e.onAlternarEtiqueta = [vivo](const GrupoEtiqueta& g, qint64 id) {
        if (vivo) vivo->alternarEtiqueta(g, id);
    };
    e.onAlternarGrupo = [vivo](const GrupoEtiqueta& g) {
        if (vivo) vivo->alternarGrupoAsignacion(g);
    };
    e.onAgregarEtiquetaEnGrupo = tarea([](C& x, const GrupoEtiqueta& g, std::optional<qint64> sub) {
        return x.agregarEtiquetaRapidaEnGrupo(g, sub);
    });
    e.onAgregarEtiquetaEnDirectorio = tarea([](C& x) { return x.agregarEtiquetaRapidaEnDirectorio(); });
    e.onAgregarSubCategoria = tarea([](C& x) { return x.agregarSubCategoriaRapida(); });
    e.onAgregarGrupo = tarea([](C& x) { return x.agregarGrupoEtiquetaRapido(); });
    e.onAgregarSubGrupo = tarea([](C& x, const GrupoEtiqueta& g) { return x.agregarSubGrupoRapidoEnGrupo(g); });
    e.incluirChipsGlobalesSerie = c->incluirChipsGlobalesSerie.value();
    // Assigning the value is followed by cambio, which arms the refresh that passes the new value
    // back to the panels. The switch for the subgroup below works in the same way.
    e.onIncluirChipsGlobalesSerie = [vivo](bool v) {
        if (!vivo) return;
        vivo->incluirChipsGlobalesSerie = v;
        Q_EMIT vivo->cambio();
    };
    e.incluirChipsGlobalesSubGrupo = c->incluirChipsGlobalesSubGrupo.value();
    e.onIncluirChipsGlobalesSubGrupo = [vivo](bool v) {
        if (!vivo) return;
        vivo->incluirChipsGlobalesSubGrupo = v;
        Q_EMIT vivo->cambio();
    };
    return e;
}

// La cascada se crea de nuevo solo cuando cambia lo elegido o el número de opciones: un combo
// abierto no se cierra en cada redibujo.
void AgregarArticuloFormularioContenido::refrescarClasificacion_() {
    auto* c = ctrl_.data();
    QPointer<AgregarArticulosController> vivo(c);
    // The same entries are split between two widgets: arbol keeps the tree part and asignacion the
    // level and tags. Each one switches the other half off.
    EntradasClasificacionIngreso arbol = entradasClasificacion_();
    EntradasClasificacionIngreso asignacion = arbol;
    arbol.mostrarAsignacion = false;
    asignacion.mostrarArbol = false;

    // Entries without an id are left out, as there would be nothing to hand to the controller when
    // one is picked. The sizes used in the signature are those of the filtered lists.
    QList<std::pair<qint64, QString>> deptos;
    for (const auto& d : c->departamentos.value())
        if (d.idDepartamento) deptos.push_back({*d.idDepartamento, d.nombreDepartamento});
    QList<std::pair<qint64, QString>> cats;
    for (const auto& k : c->categorias.value())
        if (k.idCategoriaArticulo) cats.push_back({*k.idCategoriaArticulo, k.nombreCategoria});
    const std::optional<qint64> idDepto = c->idDepartamento.value();
    // For department 4 out of 3 listed and category 9 out of 6, this gives
    // alta-depto-4-3|alta-categoria-4-9-6; without a category the 9 becomes sin.
    const QString firma = QStringLiteral("alta-depto-%1-%2|alta-categoria-%3-%4-%5")
                              .arg(idDepto.value_or(0))
                              .arg(deptos.size())
                              .arg(idDepto.value_or(0))
                              .arg(c->idCategoriaArticulo.value() ? QString::number(*c->idCategoriaArticulo.value())
                                                                   : QStringLiteral("sin"))
                              .arg(cats.size());
    // With an equal signature both panels take the new data in place and the combos are left
    // alone. The check on arbol_ forces the first build.
    if (firma == firmaCascada_ && arbol_) {
        arbol_->actualizar(arbol);
        asignacion_->actualizar(asignacion);
        return;
    }
    firmaCascada_ = firma;
    // The old cascade is hidden and deleted later, since the choice that led here may come from
    // one of its own combos. asignacion_ is outside it and is kept.
    if (cascada_) {
        cascada_->hide();
        cascada_->deleteLater();
    }
    const auto accion = [this](const QString& t, const QString& nombre, std::function<void()> f) {
        auto* b = botonFormArticulo(t, nombre);
        b->setProperty("tipo", QStringLiteral("texto"));
        b->setIcon(iconoMaterial(QStringLiteral("add"), AppTheme::actual().colores.primary, 16));
        connect(b, &QPushButton::clicked, this, f);
        return b;
    };
    // Without departments there is nothing to pick, so a text pointing to the Nuevo button takes
    // the place of the combo. The category below does the same while no department with an id of 1
    // or more is chosen.
    QWidget* comboDepto = nullptr;
    if (deptos.isEmpty())
        comboDepto = textoFormArticulo(QStringLiteral(u"Aún no hay departamentos. Crea uno con el botón Nuevo."),
                                       "cuerpoPequeno");
    else
        comboDepto = comboNivelJerarquia(NivelJerarquiaEtiquetas::departamento, QStringLiteral("comboDepartamentoArticulo"),
                                deptos, idDepto, [vivo](std::optional<qint64> id) {
                                    if (vivo) lanzar(vivo->seleccionarDepartamento(id), QStringLiteral(u"Clasificación"));
                                });
    QWidget* comboCategoria = nullptr;
    if (idDepto.value_or(0) < 1)
        comboCategoria = textoFormArticulo(QStringLiteral("Elige o crea un departamento para agregar categorias."),
                                           "cuerpoPequeno");
    else
        comboCategoria = comboNivelJerarquia(NivelJerarquiaEtiquetas::categoria, QStringLiteral("comboCategoriaArticulo"), cats,
                                    c->idCategoriaArticulo.value(), [vivo](std::optional<qint64> id) {
                                        if (vivo)
                                            lanzar(vivo->seleccionarCategoriaArticulo(id), QStringLiteral(u"Clasificación"));
                                    });
    // Built from the inside out: the tree goes into the category node, and that one into the
    // department node that becomes cascada_. A rebuild makes a new tree as well, so arbol_ must be
    // reassigned here along with it.
    arbol_ = new ClasificacionIngresoArticulo(arbol);
    auto* categoria = new NodoComboJerarquia(
        NivelJerarquiaEtiquetas::categoria, QStringLiteral("Rama dentro del departamento"), comboCategoria,
        accion(QStringLiteral("Nueva"), QStringLiteral("nuevaCategoriaArticulo"),
               [vivo] {
                   if (vivo) lanzar(vivo->agregarCategoriaRapida(), QStringLiteral(u"Clasificación"));
               }),
        arbol_);
    cascada_ = new NodoComboJerarquia(
        NivelJerarquiaEtiquetas::departamento, QStringLiteral(u"Dónde vive el artículo"), comboDepto,
        accion(QStringLiteral("Nuevo"), QStringLiteral("nuevoDepartamentoArticulo"),
               [vivo] {
                   if (vivo) lanzar(vivo->agregarDepartamentoRapido(), QStringLiteral(u"Clasificación"));
               }),
        categoria);
    // Position 0 keeps the cascade above asignacion_, which has been in this column since
    // construirCampos_.
    columnaClasificacion_->insertWidget(0, cascada_);
    asignacion_->actualizar(asignacion);
}

// Hands the selector a full set of data and callbacks on each refresh. The selector itself is the
// one created in construirCampos_ and is updated, not replaced.
void AgregarArticuloFormularioContenido::refrescarRelacionados_() {
    auto* c = ctrl_.data();
    QPointer<AgregarArticulosController> vivo(c);
    EntradasProductosRelacionados e;
    e.catalogo = c->catalogoRelacionados.value();
    e.idArticuloActual = c->idArticulo.value();
    e.idsSeleccionados = c->idsRelacionados.value();
    e.alAgregar = [vivo](const ArticuloListaItem& a) {
        if (vivo) vivo->agregarRelacionado(a);
    };
    e.alQuitar = [vivo](qint64 id) {
        if (vivo) vivo->quitarRelacionado(id);
    };
    e.idDepartamento = c->idDepartamento.value();
    // Without a controller the search gives an empty list. The text comes by value, so it stays in
    // the coroutine's frame while the search is pending.
    e.buscar = [vivo](QString texto) -> QCoro::Task<QList<ArticuloListaItem>> {
        if (!vivo) co_return QList<ArticuloListaItem>{};
        auto busqueda = vivo->buscarParaRelacionados(texto);
        co_return co_await std::move(busqueda);
    };
    e.grupos = c->gruposCompatibilidad.value();
    e.grupoPorRelacionado = c->grupoRelacionado.value();
    e.grupoInversoPorRelacionado = c->grupoInversoRelacionado.value();
    e.alAsignarGrupo = [vivo](const ArticuloListaItem& a, std::optional<qint64> g) {
        if (vivo) vivo->asignarGrupoRelacionado(a, g);
    };
    e.alAsignarGrupoInverso = [vivo](const ArticuloListaItem& a, std::optional<qint64> g) {
        if (vivo) vivo->asignarGrupoInversoRelacionado(a, g);
    };
    relacionados_->actualizar(std::move(e));
}

// Creates the SAT fields from the controller's current keys, replacing earlier ones. The values
// are passed in at creation and changes come back through the callbacks, so new fields are needed
// when a suggestion replaces the keys; refrescar_ detects that by comparing versionSatVista_.
void AgregarArticuloFormularioContenido::crearCamposSat_() {
    auto* c = ctrl_.data();
    if (!c || !camposSat_) return;
    versionSatVista_ = c->versionClavesSat.value();
    vaciarFormArticulo(camposSat_->layout());
    QPointer<AgregarArticulosController> vivo(c);
    CamposSatFacturacion::Valores v;
    v.claveProdServ = c->claveProdServCtrl.texto();
    v.alCambiarClaveProdServ = [vivo](const QString& clave) {
        if (vivo) vivo->claveProdServCtrl.ponerTexto(clave);
    };
    v.claveUnidad = c->claveUnidadCtrl.texto();
    v.alCambiarClaveUnidad = [vivo](const QString& clave) {
        if (vivo) vivo->claveUnidadCtrl.ponerTexto(clave);
    };
    v.objetoImp = c->objetoImp.value();
    v.alCambiarObjetoImp = [vivo](const QString& codigo) {
        // An empty code is ignored and the controller keeps its previous value, so clearing the
        // choice doesn't leave the product without an objetoImp.
        if (vivo && !codigo.isEmpty()) vivo->objetoImp = codigo;
    };
    v.etiquetaClaveProdServ = QStringLiteral("ClaveProdServ");
    auto* campos = new CamposSatFacturacion(v);
    campos->setObjectName(QStringLiteral("sat-%1").arg(versionSatVista_));
    camposSat_->layout()->addWidget(campos);
}

} // namespace nuvra
