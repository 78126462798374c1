/*
 * Edits the client part of a sale: internal note, alias, phone, payment form and available credit,
 * with a suggestion list under the alias. Typed text goes into the controller's TextoEditable
 * objects, and typing an alias also starts a search whose results return through controller
 * properties to SugerenciasClienteVenta. A click or Enter on a suggestion ends in elegir, which
 * passes the client to the controller. Each widget redraws through its own refrescar_, and both
 * treat a missing or closed controller as inactive, so late events do nothing.
 */
#include "modulos/ventas/crear_venta/bloque_cliente_venta.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/boton_icono.h"
#include "core/ui/campo_telefono_con_pais.h"
#include "core/ui/icono_whatsapp.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/mayusculas_text_input_formatter.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/texto_editable.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/crear_venta/opciones_cliente_venta_sheet.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace nuvra {

namespace {

const QString kOrigenBloqueCliente = QStringLiteral("BloqueClienteVenta");

// Feeds the delegate: the display role carries the identifying name, repeated for screen readers,
// and RolSubtitulo carries the second line. Other roles return an empty QVariant, which leaves
// Qt's defaults in place.
class ModeloSugerenciasClienteVenta : public ModeloLista<Cliente> {
public:
    using ModeloLista<Cliente>::ModeloLista;

protected:
    QVariant dato(const Cliente& c, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return c.nombreParaIdentificar();
        case SugerenciasClienteVenta::RolSubtitulo:
            return SugerenciasClienteVenta::subtitulo(c);
        default:
            return {};
        }
    }
};

// Una fila: icono de persona, el nombre y debajo el id (y la razón social si difiere).
class DelegadoSugerenciaClienteVenta : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // All rows are 56 px high. Less the 8 px that paint leaves above and below, 40 px remain for
    // the two lines of text.
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex&) const override {
        return {opcion.rect.width(), 56};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        const auto& tema = AppTheme::actual();
        // The view paints its rows with one shared painter, so font and pen changes must be undone
        // or they would leak into the next row.
        p->save();
        const QRect r = opcion.rect;
        if (opcion.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
            QColor fondo = tema.colores.primary;
            // Selection wins over hover: a row that is both gets the stronger 0.12 tint.
            fondo.setAlphaF(opcion.state & QStyle::State_Selected ? 0.12 : 0.06);
            p->fillRect(r, fondo);
        }
        // Centres the icon vertically; in a 56 px row it starts 16 px from the top.
        const QRect icono(r.left() + 16, r.top() + (r.height() - 24) / 2, 24, 24);
        iconoMaterial(QStringLiteral("person"), tema.colores.onSurfaceVariant, 24).paint(p, icono);
        const int x = icono.right() + 16;
        // QRect::right() is the last pixel inside, not the one after it. In a row starting at 0
        // and 300 px wide, the icon ends at 39, x is 55 and the text gets 299 - 55 - 12 = 232 px.
        const QRect textos(x, r.top() + 8, r.right() - x - 12, r.height() - 16);
        QFont titulo = tema.fuente(RolTexto::cuerpoGrande);
        QFont sub = tema.fuente(RolTexto::cuerpoMediano);
        const int altoTitulo = QFontMetrics(titulo).height();
        p->setFont(titulo);
        p->setPen(tema.colores.onSurface);
        p->drawText(QRect(textos.left(), textos.top(), textos.width(), altoTitulo), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(titulo).elidedText(indice.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                    textos.width()));
        p->setFont(sub);
        p->setPen(tema.colores.onSurfaceVariant);
        // The second line takes whatever height the title font leaves. Both lines are elided to
        // the same width, so long names end in an ellipsis instead of running out of the row.
        p->drawText(QRect(textos.left(), textos.top() + altoTitulo, textos.width(), textos.height() - altoTitulo),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(sub).elidedText(indice.data(SugerenciasClienteVenta::RolSubtitulo).toString(),
                                                 Qt::ElideRight, textos.width()));
        p->restore();
    }
};

// Un campo de una línea sobre un texto del controlador, en los dos sentidos: lo tecleado va
// al texto (y a `alTeclear`), y lo que el controlador pone vuelve al campo sin contarse
// como tecleado.
AppTextfieldRedondeado* campoClienteVenta(TextoEditable& texto, AppTextfieldRedondeado::Opciones op,
                                          std::function<void(const QString&)> alTeclear, QWidget* padre) {
    // Stays false while the field receives its initial text, so that loading does not count as
    // typing and start a search. It is shared because the callback is copied into the options and
    // lives on after this function returns.
    auto listo = std::make_shared<bool>(false);
    // The text is held through a QPointer, so the callback does nothing if the text is destroyed
    // before the field.
    op.alCambiar = [listo, t = QPointer<TextoEditable>(&texto), alTeclear = std::move(alTeclear)](const QString& s) {
        // Equal text means an echo: when the controller sets a name, the signal below writes it to
        // the field, the field reports a change, and the comparison ends it here without calling
        // alTeclear.
        if (!*listo || !t || t->texto() == s) return;
        // The text is stored before alTeclear runs, so the callback already finds the new value in
        // the controller.
        t->ponerTexto(s);
        if (alTeclear) alTeclear(s);
    };
    auto* campo = new AppTextfieldRedondeado(op, padre);
    campo->setTexto(texto.texto());
    *listo = true;
    // With the field as context, the connection is dropped when the field is destroyed.
    QObject::connect(&texto, &TextoEditable::textoCambiado, campo, [campo](const QString& s) {
        if (campo->texto() != s) campo->setTexto(s);
    });
    return campo;
}

} // namespace

// --- Sugerencias ---

SugerenciasClienteVenta::SugerenciasClienteVenta(CrearVentaController& controller, QWidget* parent)
    : QWidget(parent)
    , c_(&controller) {
    setObjectName(QStringLiteral("sugerenciasClienteVenta"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    giro_ = new IndicadorCircular(20, 2, this);
    giro_->setObjectName(QStringLiteral("cargandoSugerenciasCliente"));
    col->addWidget(giro_, 0, Qt::AlignHCenter);
    tarjeta_ = new QFrame(this);
    tarjeta_->setObjectName(QStringLiteral("tarjetaSugerenciasCliente"));
    tarjeta_->setFrameShape(QFrame::StyledPanel);
    // The card keeps a fixed height and longer lists scroll inside the view, so the number of
    // results does not change its size.
    tarjeta_->setFixedHeight(kAlto);
    auto* dentro = new QVBoxLayout(tarjeta_);
    dentro->setContentsMargins(0, 4, 0, 4);
    modelo_ = new ModeloSugerenciasClienteVenta(this);
    vista_ = new QListView(tarjeta_);
    vista_->setObjectName(QStringLiteral("listaSugerenciasCliente"));
    vista_->setModel(modelo_);
    vista_->setItemDelegate(new DelegadoSugerenciaClienteVenta(vista_));
    vista_->setFrameShape(QFrame::NoFrame);
    // Without tracking, the view gets mouse moves only while a button is held; the delegate draws
    // a hover tint.
    vista_->setMouseTracking(true);
    vista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    vista_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Enter on the list reaches this widget's eventFilter before the view handles it.
    vista_->installEventFilter(this);
    connect(vista_, &QListView::clicked, this, [this](const QModelIndex& i) { elegir(i.row()); });
    dentro->addWidget(vista_);
    col->addWidget(tarjeta_);
    // Comes last because refrescar_ uses the spinner, the card and the model, which must all exist
    // by then.
    parte_ = parteReactiva(this, [this] { refrescar_(); });
}

// A client with id 12 reads "ID: 12", and when the fiscal name differs the text starts with
// "Factura: " and nombreCliente. A client with no id shows 0.
QString SugerenciasClienteVenta::subtitulo(const Cliente& cliente) {
    const QString id = QString::number(cliente.idCliente.value_or(0));
    if (cliente.nombreFiscalSiDifiere())
        return QStringLiteral("Factura: ") + cliente.nombreCliente + QStringLiteral(" · ID: ") + id;
    return QStringLiteral("ID: ") + id;
}

// Every path into the controller goes through this test, which covers both a null pointer and a
// controller that is already closed.
bool SugerenciasClienteVenta::activo_() const {
    return c_ && !c_->cerrado();
}

void SugerenciasClienteVenta::refrescar_() {
    if (!activo_()) {
        giro_->hide();
        tarjeta_->hide();
        // Empties the model as well as hiding it, so no client is left that could still be chosen.
        modelo_->reemplazar({});
        return;
    }
    // Both properties are read before anything is decided, so the reactive part sees the two of
    // them on each active pass.
    const bool cargando = c_->cargandoClientesBusqueda().value();
    const QList<Cliente> lista = c_->sugerenciasClientes().value();
    giro_->setVisible(cargando);
    // An equal list is left alone, so a pass caused only by the loading flag does not disturb the
    // rows or the marked one.
    if (modelo_->elementos() != lista) modelo_->reemplazar(lista);
    // Hidden during a search and when there are no results, which avoids stale names next to the
    // spinner and an empty box.
    tarjeta_->setVisible(!cargando && !lista.isEmpty());
}

// Shared by click, Enter and the keyboard handling of the alias field. The range check discards
// the -1 of an invalid index and a row that no longer exists after the list has shrunk.
void SugerenciasClienteVenta::elegir(int fila) {
    if (!activo_() || fila < 0 || fila >= modelo_->rowCount()) return;
    lanzar(c_->seleccionarClienteSugerido(modelo_->en(fila)), kOrigenBloqueCliente);
}

bool SugerenciasClienteVenta::eventFilter(QObject* objeto, QEvent* evento) {
    const int fila = filaElegidaConEnter(vista_, objeto, evento);
    // Zero or more is a chosen row, and returning true keeps the view from handling the same key
    // again. Everything else goes to the base class.
    if (fila >= 0) {
        elegir(fila);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

// --- Bloque del cliente ---

BloqueClienteVenta::BloqueClienteVenta(CrearVentaController& controller, QWidget* parent)
    : QWidget(parent)
    , c_(&controller) {
    setObjectName(QStringLiteral("bloqueClienteVenta"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(8);
    auto* tarjeta = new QFrame(this);
    tarjeta->setObjectName(QStringLiteral("tarjetaClienteVenta"));
    tarjeta->setFrameShape(QFrame::StyledPanel);
    auto* col = new QVBoxLayout(tarjeta);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(8);
    // The handlers capture this QPointer by value. It turns null if the controller is destroyed,
    // and they also check cerrado(), because a controller may be closed while the object still
    // exists.
    QPointer<CrearVentaController> c = c_;

    AppTextfieldRedondeado::Opciones nota;
    nota.nombre = QStringLiteral("notaInternaVenta");
    nota.etiqueta = QStringLiteral("Nota interna (solo sistema)");
    nota.pista = QStringLiteral(u"Ejemplo: cotización de 4 cámaras");
    nota.ayuda = QStringLiteral(u"Se ve en el historial. No aparece en PDF, ticket ni WhatsApp.");
    nota.filtro = new MayusculasTextInputFormatter();
    nota.largoMaximo = 255;
    // The empty callback means that typing a note stores it in the controller and does nothing
    // more.
    descripcion_ = campoClienteVenta(controller.descripcionController(), nota, {}, tarjeta);
    col->addWidget(descripcion_);

    auto* filaCliente = new QHBoxLayout;
    filaCliente->setSpacing(4);
    AppTextfieldRedondeado::Opciones nombre;
    nombre.nombre = QStringLiteral("nombreClienteVenta");
    nombre.etiqueta = QStringLiteral("Cliente (alias)");
    nombre.pista = QStringLiteral("Alias o nombre del cliente");
    cliente_ = campoClienteVenta(
        controller.nombreClienteController(), nombre,
        [c](const QString& s) {
            // With a fixed client the alias is no longer a search text, so no search is started.
            if (!c || c->cerrado() || c->clienteFijo.value()) return;
            lanzar(c->buscarClientes(s), kOrigenBloqueCliente);
        },
        tarjeta);
    filaCliente->addWidget(cliente_, 1);
    opciones_ = new BotonIcono(QStringLiteral("person_search"), QStringLiteral("Opciones de cliente"),
                               QStringLiteral("opcionesCliente"), tarjeta);
    opciones_->setAccessibleName(QStringLiteral("Opciones de cliente"));
    // Becomes null if the block is destroyed, so the click handler passes a null context and not a
    // dangling one.
    QPointer<BloqueClienteVenta> yo(this);
    connect(opciones_, &QToolButton::clicked, this, [c, yo] {
        if (c && !c->cerrado()) lanzar(abrirOpcionesCliente(*c, yo.data()), kOrigenBloqueCliente);
    });
    filaCliente->addWidget(opciones_, 0, Qt::AlignVCenter);
    publicoGeneral_ = new BotonIcono(QStringLiteral("groups"), QStringLiteral(u"Público general"),
                                     QStringLiteral("publicoGeneralCliente"), tarjeta);
    publicoGeneral_->setAccessibleName(QStringLiteral(u"Público general"));
    connect(publicoGeneral_, &QToolButton::clicked, this, [c] {
        if (c && !c->cerrado()) c->aplicarPublicoGeneral();
    });
    filaCliente->addWidget(publicoGeneral_, 0, Qt::AlignVCenter);
    col->addLayout(filaCliente);

    factura_ = new QLabel(tarjeta);
    factura_->setObjectName(QStringLiteral("facturaClienteVenta"));
    factura_->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    factura_->setWordWrap(true);
    col->addWidget(factura_);

    auto* filaTelefono = new QHBoxLayout;
    filaTelefono->setSpacing(4);
    telefono_ = new CampoTelefonoConPaisObx(
        controller.paisTelefonoCliente,
        [c](PaisTelefonoCliente pais) {
            if (c && !c->cerrado()) c->cambiarPaisTelefonoCliente(pais);
        },
        QStringLiteral(u"Teléfono cliente"), QStringLiteral(u"10 dígitos"), nullptr, tarjeta);
    telefono_->setObjectName(QStringLiteral("telefonoClienteVenta"));
    QLineEdit* numero = telefono_->campoNumero();
    // Set before the signals are connected, so the initial number is not taken for an edit.
    numero->setText(controller.telefonoClienteController().texto());
    // The phone field is linked by hand to its text. Each direction compares before writing, so a
    // change made on one side returns as equal and stops there.
    connect(numero, &QLineEdit::textChanged, this, [c](const QString& s) {
        if (c && !c->cerrado() && c->telefonoClienteController().texto() != s)
            c->telefonoClienteController().ponerTexto(s);
    });
    connect(&controller.telefonoClienteController(), &TextoEditable::textoCambiado, numero,
            [numero](const QString& s) {
                if (numero->text() != s) numero->setText(s);
            });
    filaTelefono->addWidget(telefono_, 1);
    whatsapp_ = new QToolButton(tarjeta);
    whatsapp_->setObjectName(QStringLiteral("whatsappCliente"));
    whatsapp_->setToolTip(QStringLiteral("Abrir WhatsApp del cliente"));
    whatsapp_->setAccessibleName(QStringLiteral("Abrir WhatsApp del cliente"));
    whatsapp_->setAutoRaise(true);
    whatsapp_->setCursor(Qt::PointingHandCursor);
    whatsapp_->setFixedSize(40, 40);
    auto* dentroWhatsapp = new QHBoxLayout(whatsapp_);
    // Margins of 9 px on each side of the 40 px button leave exactly the 22 px of the glyph.
    dentroWhatsapp->setContentsMargins(9, 9, 9, 9);
    auto* glifo = new IconoWhatsapp(22, QColor(0x25, 0xD3, 0x66), whatsapp_);
    // The glyph covers the middle of the button; without this attribute it would be the mouse
    // target there instead of the button.
    glifo->setAttribute(Qt::WA_TransparentForMouseEvents);
    dentroWhatsapp->addWidget(glifo);
    connect(whatsapp_, &QToolButton::clicked, this, [c] {
        if (c && !c->cerrado()) lanzar(c->abrirWhatsAppClienteActual(), kOrigenBloqueCliente);
    });
    filaTelefono->addWidget(whatsapp_, 0, Qt::AlignVCenter);
    col->addLayout(filaTelefono);

    filaCredito_ = new QWidget(tarjeta);
    filaCredito_->setObjectName(QStringLiteral("filaCreditoCliente"));
    auto* credito = new QHBoxLayout(filaCredito_);
    credito->setContentsMargins(0, 0, 0, 0);
    credito->setSpacing(12);
    auto* pago = new QVBoxLayout;
    pago->setSpacing(2);
    auto* etiquetaPago = new QLabel(QStringLiteral("Pago"), filaCredito_);
    etiquetaPago->setProperty("estiloTexto", QStringLiteral("etiquetaMediana"));
    formaPago_ = new QComboBox(filaCredito_);
    formaPago_->setObjectName(QStringLiteral("formaPagoCliente"));
    // The item data holds the textual form of the enum, separate from the visible label. The
    // activated handler parses it back and refrescar_ searches by it, so labels can change without
    // touching the logic.
    formaPago_->addItem(QStringLiteral("Contado"), textoFormaPagoVenta(FormaPagoVenta::contado));
    formaPago_->addItem(QStringLiteral("Credito"), textoFormaPagoVenta(FormaPagoVenta::credito));
    etiquetaPago->setBuddy(formaPago_);
    formaPago_->setToolTip(QStringLiteral("Forma de pago (") +
                           teclaFormaPago.toString(QKeySequence::NativeText) + u')');
    // activated is emitted only for a choice by the user, not for setCurrentIndex, so refrescar_
    // can correct the box without causing another change of payment form.
    connect(formaPago_, &QComboBox::activated, this, [this, c](int i) {
        if (!c || c->cerrado()) return;
        // Data that does not parse as a payment form falls back to contado.
        c->cambiarFormaPago(formaPagoVentaDeTexto(formaPago_->itemData(i).toString()).value_or(FormaPagoVenta::contado));
        // Tras un cambio rechazado vuelve a mostrar la forma del editor.
        refrescar_();
    });
    pago->addWidget(etiquetaPago);
    pago->addWidget(formaPago_);
    credito->addLayout(pago);
    AppTextfieldRedondeado::Opciones disponible;
    disponible.nombre = QStringLiteral("creditoDisponibleCliente");
    disponible.soloLectura = true;
    credito_ = new AppTextfieldRedondeado(disponible, filaCredito_);
    credito->addWidget(credito_, 1, Qt::AlignBottom);
    col->addWidget(filaCredito_);

    raiz->addWidget(tarjeta);
    sugerencias_ = new SugerenciasClienteVenta(controller, this);
    raiz->addWidget(sugerencias_);
    // ↑/↓ desde el alias recorren las sugerencias y Enter pone la marcada.
    EleccionConTeclado teclado;
    // Uses the same entry point as the list, so the checks in elegir also apply to choices made
    // from the alias field.
    teclado.fila = [s = sugerencias_](int fila) { s->elegir(fila); };
    teclado.filaActualSinFlechas = false;
    elegirConTeclado(cliente_->lineaEdicion(), sugerencias_->vista(), std::move(teclado));

    // Registered once all the widgets exist, since refrescar_ touches nearly all of them.
    parte_ = parteReactiva(this, [this] { refrescar_(); });
    // Complements the reactive part for changes announced by signal. Only the client and totals
    // groups matter here, so redraws meant for other parts of the sale are skipped.
    connect(&controller, &CrearVentaController::actualizar, this, [this](CrearVentaController::GruposRedibujo grupos) {
        if (grupos & (CrearVentaController::GrupoRedibujo::cliente | CrearVentaController::GrupoRedibujo::totales))
            refrescar_();
    });
    // Lo que se escribe en el cliente decide si es el público en general.
    connect(&controller.nombreClienteController(), &TextoEditable::textoCambiado, this, [this] { refrescar_(); });
}

// Returns false when the payment box cannot take focus, so the caller can tell that nothing
// happened. isVisibleTo looks only at visibility up to this block, so a hidden ancestor further
// out does not count.
bool BloqueClienteVenta::enfocarFormaPago() {
    if (!activo_() || !filaCredito_->isVisibleTo(this) || !formaPago_->isEnabled()) return false;
    formaPago_->setFocus(Qt::ShortcutFocusReason);
    // La columna que lo contiene se corre hasta él: en una ventana baja queda debajo.
    for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
        // Climbs to the nearest enclosing scroll area and stops there; with no such ancestor the
        // focus is still set and true is returned.
        if (auto* area = qobject_cast<QScrollArea*>(p)) {
            area->ensureWidgetVisible(formaPago_);
            break;
        }
    }
    return true;
}

bool BloqueClienteVenta::activo_() const {
    return c_ && !c_->cerrado();
}

// Copies the controller's state into the widgets. It runs from the reactive part, from signals and
// after a payment choice, so it must be cheap to repeat and must not produce edits of its own.
void BloqueClienteVenta::refrescar_() {
    if (!activo_()) {
        setEnabled(false);
        return;
    }
    CrearVentaController& c = *c_;
    const bool fijo = c.clienteFijo.value();
    // A fixed client makes the alias read-only, and the two buttons for choosing another client
    // are hidden along with it.
    if (QLineEdit* linea = cliente_->lineaEdicion()) linea->setReadOnly(fijo);
    opciones_->setVisible(!fijo);
    publicoGeneral_->setVisible(!fijo);

    // The line appears only when there is a fiscal name that differs from the alias; otherwise it
    // is cleared and takes no space.
    const auto fiscal = c.nombreFiscalSiDifiere();
    factura_->setText(fiscal ? QStringLiteral("Factura: ") + *fiscal : QString());
    factura_->setVisible(fiscal.has_value());

    const bool conCredito = c.muestraOpcionesCredito();
    // The payment form and the credit are read even while the credit row is hidden, so the row
    // already holds current values when it appears.
    const QString forma = textoFormaPagoVenta(c.formaPago.value());
    const double disponible = c.creditoDisponible.value();
    filaCredito_->setVisible(conCredito);
    // findData gives -1 for an unknown form, and then the selection stays put. If the user picks
    // Credito but the controller keeps contado, the search finds index 0 and the box returns to
    // Contado.
    const int indice = formaPago_->findData(forma);
    if (indice >= 0 && formaPago_->currentIndex() != indice) formaPago_->setCurrentIndex(indice);
    const QString textoCredito = QStringLiteral("Credito: ") + formatoMoneda(disponible);
    // Writes only on a real difference, so repeated passes do not reset the field.
    if (credito_->texto() != textoCredito) credito_->setTexto(textoCredito);
}

// Awaits the options sheet and then the flow that was picked, so this task ends only when that
// flow does. A dismissed sheet gives no value and returns early, and a choice other than kAlta or
// kBuscar does nothing.
QCoro::Task<> BloqueClienteVenta::abrirOpcionesCliente(CrearVentaController& controller, QWidget* contexto) {
    auto opciones = OpcionesClienteVentaSheet::mostrar(contexto);
    const std::optional<QString> eleccion = co_await std::move(opciones);
    if (!eleccion) co_return;
    if (*eleccion == OpcionesClienteVentaSheet::kAlta) {
        auto alta = controller.abrirAltaCliente();
        co_await std::move(alta);
    } else if (*eleccion == OpcionesClienteVentaSheet::kBuscar) {
        auto selector = controller.abrirSelectorCliente();
        co_await std::move(selector);
    }
}

} // namespace nuvra
