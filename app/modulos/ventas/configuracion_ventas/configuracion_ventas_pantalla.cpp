/*
 * Builds the sales settings screen, with one card for the quotation footer texts and another for
 * the history card colours. Typed text goes straight into the controller's TextoEditable objects,
 * but it is handed to the controller's save call only when the save button is pressed, whereas a
 * colour is saved as soon as its dialog returns one. Blue lines and colour rows are rebuilt from
 * observed values, so button handlers just call the controller and leave the redraw to those
 * observers. Dialog answers travel as std::any, empty for a cancel and quint32 for a colour.
 */
#include "modulos/ventas/configuracion_ventas/configuracion_ventas_pantalla.h"

#include "core/settings/app_settings_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/capa_dialogo.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/ventas/configuracion_ventas/configuracion_ventas_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kTituloConfigVentas = QStringLiteral(u"Configuración de ventas");

// One row of the colour table. The member pointers pair the settings property that is read with
// the controller coroutine that writes it, so the two must name the same colour in each entry.
struct ColorConfigVentas {
    QString titulo;
    QString icono;
    QString tituloDialogo;
    // Needs an AppSettingsService object to be applied to, as in (ajustes.*(k.valor)).value().
    QProperty<quint32> AppSettingsService::*valor;
    QCoro::Task<> (ConfiguracionVentasController::*guardar)(quint32);
};

// The table is a function-local static, built on the first call and alive until the program ends,
// so the returned reference stays valid. Its order is the display order and also numbers the row
// object names, color0 to color6. The restore question speaks of seven colours, which has to match
// the entries here.
const QList<ColorConfigVentas>& coloresConfigVentas() {
    using C = ConfiguracionVentasController;
    using S = AppSettingsService;
    static const QList<ColorConfigVentas> l{
        {QStringLiteral(u"Cotización"), QStringLiteral("description"), QStringLiteral(u"Color tarjeta: cotización"),
         &S::historialTarjetaCotizacionArgb, &C::guardarHistorialColorCotizacion},
        {QStringLiteral(u"Venta a crédito"), QStringLiteral("credit_card"), QStringLiteral(u"Color tarjeta: venta a crédito"),
         &S::historialTarjetaVentaCreditoArgb, &C::guardarHistorialColorVentaCredito},
        {QStringLiteral("Pagada / contado"), QStringLiteral("payments"), QStringLiteral("Color tarjeta: pagada / contado"),
         &S::historialTarjetaVentaContadoArgb, &C::guardarHistorialColorVentaContado},
        {QStringLiteral("Venta con factura (CFDI)"), QStringLiteral("receipt_long"),
         QStringLiteral("Color tarjeta: venta facturada"), &S::historialTarjetaVentaFacturadaArgb,
         &C::guardarHistorialColorVentaFacturada},
        {QStringLiteral("Cancelada"), QStringLiteral("block"), QStringLiteral("Color tarjeta: documento cancelado"),
         &S::historialTarjetaCanceladaArgb, &C::guardarHistorialColorCancelada},
        {QStringLiteral("Factura cancelada (CFDI)"), QStringLiteral("receipt"),
         QStringLiteral("Color tarjeta: factura CFDI cancelada"), &S::historialTarjetaFacturaCanceladaArgb,
         &C::guardarHistorialColorFacturaCancelada},
        {QStringLiteral("Unida"), QStringLiteral("merge_type"), QStringLiteral("Color tarjeta: documento unido"),
         &S::historialTarjetaUnidaArgb, &C::guardarHistorialColorUnida}};
    return l;
}

QLabel* seccionTituloConfigVentas(const QString& texto) {
    auto* l = new QLabel(texto);
    l->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    l->setContentsMargins(4, 12, 4, 4);
    return l;
}

// The card comes back without a parent; the layout it is added to gives it one and with it an
// owner.
QFrame* tarjetaConfigVentas() {
    auto* t = new QFrame;
    t->setProperty("tipo", QStringLiteral("tarjeta"));
    t->setFrameShape(QFrame::StyledPanel);
    return t;
}

// Un renglón tocable: círculo con icono, título, subtítulo y flecha.
class RenglonColorConfigVentas : public QFrame {
public:
    // The circle is painted once, here, into a pixmap. A row therefore never changes colour
    // afterwards, and a new colour needs a new row, which is what the rebuild in tarjetaColores_
    // provides.
    RenglonColorConfigVentas(const QString& nombre, const QColor& fondo, const QString& icono, const QString& titulo,
                             const QString& subtitulo, std::function<void()> alTocar)
        : alTocar_(std::move(alTocar)) {
        setObjectName(nombre);
        setCursor(Qt::PointingHandCursor);
        const auto& c = AppTheme::actual().colores;
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(12, 8, 12, 8);
        fila->setSpacing(12);
        auto* circulo = new QLabel;
        QPixmap px(40, 40);
        // A new QPixmap has undefined contents, so without this fill the corners outside the
        // circle could show garbage.
        px.fill(Qt::transparent);
        {
            // The inner block destroys the painter before the pixmap is handed to the label, which
            // ends the painting first.
            QPainter p(&px);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(c.outlineVariant, 1));
            // An invalid colour means the row stands for no colour, as with the restore row, and
            // gets a neutral theme fill.
            p.setBrush(fondo.isValid() ? fondo : c.surfaceContainerHigh);
            // The half pixel inset keeps the 1 px outline inside the 40 px pixmap instead of
            // cutting it at the edge.
            p.drawEllipse(QRectF(0.5, 0.5, 39, 39));
            // Picks an icon colour that stands out from the fill, using the weighted grey of
            // qGray, which ignores alpha. FF6A1B9A gives 74, below 140, so the icon is white;
            // FFE0E0E0 gives 224 and keeps the theme's dark-on-light role, onSurface.
            const QColor tinta = fondo.isValid() && qGray(fondo.rgb()) < 140 ? QColor(Qt::white) : c.onSurface;
            iconoMaterial(icono, tinta, 20).paint(&p, QRect(10, 10, 20, 20));
        }
        circulo->setPixmap(px);
        fila->addWidget(circulo);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(0);
        auto* t = new QLabel(titulo);
        t->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
        auto* s = new QLabel(subtitulo);
        // The subtitle can be found by name from its row: row color0 has the label color0Texto.
        s->setObjectName(nombre + QStringLiteral("Texto"));
        s->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        s->setWordWrap(true);
        textos->addWidget(t);
        textos->addWidget(s);
        fila->addLayout(textos, 1);
        auto* chevron = new QLabel;
        chevron->setPixmap(iconoMaterial(QStringLiteral("chevron_right"), c.onSurfaceVariant, 20).pixmap(20));
        fila->addWidget(chevron);
    }

protected:
    // The action runs on release and only if the pointer is still inside the row, so pressing and
    // then dragging away cancels it. An empty function is tolerated, since calling an empty
    // std::function would throw.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && alTocar_) alTocar_();
    }

private:
    std::function<void()> alTocar_;
};

// Las muestras del diálogo de color.
class MuestraColorConfigVentas : public QWidget {
public:
    MuestraColorConfigVentas(quint32 argb, std::function<void()> alTocar)
        : argb_(argb)
        , alTocar_(std::move(alTocar)) {
        setFixedSize(36, 36);
        setCursor(Qt::PointingHandCursor);
        // The name carries the colour, for instance muestraFFE0E0E0, so each swatch can be told
        // apart.
        setObjectName(QStringLiteral("muestra") + ConfiguracionVentasController::hexArgb_(argb));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppTheme::actual().colores.outlineVariant, 1));
        // fromRgba takes the top byte as alpha, whereas building a QColor directly from the number
        // would drop it and show a translucent colour as opaque.
        p.setBrush(QColor::fromRgba(argb_));
        p.drawEllipse(QRectF(0.5, 0.5, 35, 35));
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (alTocar_) alTocar_();
    }

private:
    quint32 argb_;
    std::function<void()> alTocar_;
};

} // namespace

// The controller is looked up before the body runs because tarjetaPie_ already reads its texts and
// observes its blue lines during construction. It is kept as a plain reference, so it has to
// outlive the screen.
ConfiguracionVentasPantalla::ConfiguracionVentasPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<ConfiguracionVentasController>()) {
    setObjectName(QStringLiteral("configuracionVentasPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(kTituloConfigVentas, this));

    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(12, 8, 12, 16);
    col->setSpacing(8);
    col->addWidget(seccionTituloConfigVentas(QStringLiteral(u"Pie de cotización por defecto")));
    col->addWidget(tarjetaPie_());
    col->addWidget(seccionTituloConfigVentas(QStringLiteral("Historial de ventas (colores de tarjeta)")));
    col->addWidget(tarjetaColores_());
    // The stretch takes the spare height, so the cards stay at the top on a tall window.
    col->addStretch();
    auto* desliza = new QScrollArea;
    // Lets the page follow the width of the viewport; otherwise the scroll area would keep it at
    // its own size.
    desliza->setWidgetResizable(true);
    desliza->setFrameShape(QFrame::NoFrame);
    desliza->setWidget(new AppResponsivePageBody(
        kTituloConfigVentas,
        QStringLiteral(u"Define los textos por defecto del pie de cotización y los colores del historial. Estos valores "
                       u"se aplicarán automáticamente al iniciar una nueva venta o cotización."),
        contenido, 920, true));
    raiz->addWidget(desliza, 1);
}

// Builds the footer card. The two fixed lines are bound once, while the blue lines live in their
// own layout, lineas_, which the observer empties and fills again on each change of the list.
QWidget* ConfiguracionVentasPantalla::tarjetaPie_() {
    auto* t = tarjetaConfigVentas();
    auto* col = new QVBoxLayout(t);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);
    // Ties one field to one text in both directions. The lambda captures nothing, so it can be
    // copied into the blue line observer and used there after this function has returned.
    auto campo = [](const QString& nombre, const QString& etiqueta, const QString& pista, TextoEditable* texto,
                    int lineas) {
        AppTextfieldRedondeado::Opciones op;
        op.nombre = nombre;
        op.etiqueta = etiqueta;
        op.pista = pista;
        op.lineasMaximas = lineas;
        op.mayusculas = AppTextfieldRedondeado::Mayusculas::todas;
        op.alCambiar = [texto](const QString& v) { texto->ponerTexto(v); };
        auto* f = new AppTextfieldRedondeado(op);
        // Una línea guardada se lee desde su principio; QLineEdit deja el cursor al final.
        const auto ponerDesdeElPrincipio = [f](const QString& v) {
            f->setTexto(v);
            // The cursor moves only while the field lacks focus, so a change coming from the
            // controller does not throw it back to the start under someone who is typing. A field
            // with no line edit is left as it is.
            if (auto* e = f->lineaEdicion(); e && !e->hasFocus()) e->setCursorPosition(0);
        };
        ponerDesdeElPrincipio(texto->texto());
        // The field is the context object, so the connection ends with it and a removed row gets
        // no further text.
        QObject::connect(texto, &TextoEditable::textoCambiado, f, [f, ponerDesdeElPrincipio](const QString& v) {
            // This comparison stops the loop: typed text goes to the TextoEditable, whose signal
            // comes back here and finds the field already equal. Without it each keystroke would
            // set the field again.
            if (f->texto() != v) ponerDesdeElPrincipio(v);
        });
        return f;
    };
    // The field borrows the text and reads it at once, so lineaFactura and lineaAdvertencia must
    // already hold their objects when the screen is built.
    col->addWidget(campo(QStringLiteral("lineaFactura"), QStringLiteral(u"Línea factura"),
                         QStringLiteral("Texto personalizado (opcional)"), c_.lineaFactura.get(), 2));
    col->addWidget(campo(QStringLiteral("lineaAdvertencia"), QStringLiteral(u"Línea advertencia (roja)"),
                         QStringLiteral("SE COTIZO 1 METRO DE CABLE..."), c_.lineaAdvertencia.get(), 2));
    auto* cabeza = new QHBoxLayout;
    auto* azules = new QLabel(QStringLiteral(u"Líneas azules"));
    azules->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    cabeza->addWidget(azules, 1);
    auto* agregar = new BotonIcono(QStringLiteral("add"), QStringLiteral(u"Agregar línea"), QStringLiteral("agregarLinea"));
    auto* c = &c_;
    // The handler adds no widget itself; the new row comes from the observer of lineasAzules
    // below.
    connect(agregar, &QToolButton::clicked, this, [c] { c->agregarLineaAzul(); });
    cabeza->addWidget(agregar);
    col->addLayout(cabeza);
    // Must exist before the observer is registered, because its callback works on this layout.
    lineas_ = new QVBoxLayout;
    lineas_->setSpacing(6);
    col->addLayout(lineas_);
    // Rebuilds all rows instead of patching one, so names, labels and captured indices match the
    // current positions. If the middle of three lines is removed, the former third is rebuilt with
    // index 1 and the name lineaAzul2.
    observar(this, c_.lineasAzules, [this, campo](const QList<TextoEditable*>& l) {
        // takeAt hands the layout item over to the caller, so it is deleted here; deleting the
        // item does not delete its widget, which needs its own call.
        while (QLayoutItem* it = lineas_->takeAt(0)) {
            // The rebuild may have been started by the delete button of one of these very rows.
            // deleteLater keeps that button alive until its click has finished, where a direct
            // delete would destroy the sender inside its own signal.
            if (it->widget()) it->widget()->deleteLater();
            delete it;
        }
        for (int i = 0; i < l.size(); ++i) {
            auto* fila = new QWidget;
            auto* h = new QHBoxLayout(fila);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(campo(QStringLiteral("lineaAzul%1").arg(i + 1), QStringLiteral(u"Línea azul %1").arg(i + 1), {},
                               l[i], 1),
                         1);
            auto* quitar = new BotonIcono(QStringLiteral("delete_outline"), QStringLiteral(u"Eliminar línea"),
                                          QStringLiteral("eliminarLinea%1").arg(i + 1));
            auto* c = &c_;
            // The index is captured by value and counts from zero, while the visible names count
            // from one: eliminarLinea1 removes index 0. With the row as context, the connection
            // goes away together with it.
            connect(quitar, &QToolButton::clicked, fila, [c, i] { c->eliminarLineaAzul(i); });
            h->addWidget(quitar);
            lineas_->addWidget(fila);
        }
    });
    // En teléfono los dos no caben lado a lado: el de guardar baja a su propio renglón entero.
    auto* zonaBotones = new QWidget;
    auto* botones = new FilaAjustable(zonaBotones, 8, Qt::AlignRight);
    auto* restaurar = new QPushButton(QStringLiteral(u"Restaurar de fábrica"));
    restaurar->setObjectName(QStringLiteral("restaurarPie"));
    auto* guardar = new QPushButton(QStringLiteral("Guardar como predeterminado"));
    guardar->setObjectName(QStringLiteral("guardarPie"));
    guardar->setProperty("tipo", QStringLiteral("lleno"));
    botones->addWidget(restaurar);
    botones->addWidget(guardar);
    col->addWidget(zonaBotones);
    // A slot cannot co_await, so the coroutine is handed to lanzar along with a label for this
    // screen.
    connect(guardar, &QPushButton::clicked, this,
            [this] { lanzar(guardarPie_(), QStringLiteral("ConfiguracionVentas")); });
    connect(restaurar, &QPushButton::clicked, this,
            [this] { lanzar(restaurarPie_(), QStringLiteral("ConfiguracionVentas")); });
    return t;
}

// The banner comes after the await, so it appears once the save has ended; if the save throws, the
// exception leaves the coroutine here and no success is announced.
QCoro::Task<> ConfiguracionVentasPantalla::guardarPie_() {
    auto g = c_.guardarTodoElPie();
    co_await std::move(g);
    AppSnackbar::banner(kTituloConfigVentas, QStringLiteral(u"Pie de cotización guardado como predeterminado"));
}

// Asks before replacing anything, and a negative answer returns with the stored texts untouched.
// The number of blue lines named in the question has to agree with what the controller restores.
QCoro::Task<> ConfiguracionVentasPantalla::restaurarPie_() {
    auto pregunta = ConfirmacionDialogo::mostrar(
        QStringLiteral(u"Se reemplazarán los textos guardados por los valores de fábrica (línea factura, "
                       u"advertencia y 3 líneas azules clásicas)."),
        QStringLiteral("Restaurar"), QStringLiteral(u"Restaurar pie de fábrica"));
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    auto r = c_.restaurarPiePorDefectoDeFabrica();
    co_await std::move(r);
    AppSnackbar::banner(kTituloConfigVentas, QStringLiteral(u"Pie restaurado a los valores de fábrica"));
}

// The title is taken by value because a coroutine outlives the call that starts it: a reference
// could dangle after the first suspension, while a copy is kept in the coroutine frame.
QCoro::Task<> ConfiguracionVentasPantalla::elegirColor_(
    QString tituloDialogo, quint32 argb, QCoro::Task<> (ConfiguracionVentasController::*guardar)(quint32)) {
    auto dialogo = abrirDialogoColorHistorial(this, tituloDialogo, argb);
    const std::optional<quint32> nuevo = co_await std::move(dialogo);
    // Covers both a dialog closed without saving and the lack of a window to open it on; in either
    // case nothing is written.
    if (!nuevo) co_return;
    // The parentheses are required, since the call operator binds tighter than .* does. For the
    // first row this calls guardarHistorialColorCotizacion with the chosen number.
    auto g = (c_.*guardar)(*nuevo);
    co_await std::move(g);
}

// Follows the same steps as restaurarPie_: question, early return on a refusal, restore, and a
// banner once that has finished.
QCoro::Task<> ConfiguracionVentasPantalla::restaurarColores_() {
    auto pregunta = ConfirmacionDialogo::mostrar(
        QStringLiteral(u"Las tarjetas del historial volverán a sus siete colores de fábrica."),
        QStringLiteral("Restaurar"), QStringLiteral("Restaurar colores"));
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    auto r = c_.restaurarHistorialColoresTarjetaPorDefecto();
    co_await std::move(r);
    AppSnackbar::banner(kTituloConfigVentas, QStringLiteral("Colores del historial restaurados"));
}

// Builds the colour card. The rows sit in a widget of their own, to which the reactive part is
// attached, so a rebuild leaves the card itself alone.
QWidget* ConfiguracionVentasPantalla::tarjetaColores_() {
    auto* t = tarjetaConfigVentas();
    auto* col = new QVBoxLayout(t);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(0);
    auto* filas = new QWidget;
    auto* lista = new QVBoxLayout(filas);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->setSpacing(0);
    col->addWidget(filas);
    auto& ajustes = buscar<AppSettingsService>();
    // Each colour is read inside this callback, which is how a change to one of them can trigger a
    // new pass. The whole list is then rebuilt, including the restore row.
    parteReactiva(filas, [this, lista, &ajustes] {
        while (QLayoutItem* it = lista->takeAt(0)) {
            // As with the blue lines, deletion is deferred because a row may still be handling the
            // release that led here.
            if (it->widget()) it->widget()->deleteLater();
            delete it;
        }
        int i = 0;
        for (const ColorConfigVentas& k : coloresConfigVentas()) {
            // Applies the member pointer of the entry to the settings service, so one loop serves
            // all the colours.
            const quint32 argb = (ajustes.*(k.valor)).value();
            const ColorConfigVentas copia = k;
            lista->addWidget(new RenglonColorConfigVentas(
                QStringLiteral("color%1").arg(i++), QColor::fromRgba(argb), k.icono, k.titulo,
                ConfiguracionVentasController::hexArgb_(argb), [this, copia, argb] {
                    // The dialog starts from the colour this row was built with. That is still the
                    // current one, because a changed colour replaces the row and its captured
                    // value.
                    lanzar(elegirColor_(copia.tituloDialogo, argb, copia.guardar), QStringLiteral("ConfiguracionVentas"));
                }));
            // A divider follows each colour row, so the last one separates the colours from the
            // restore row.
            auto* divisor = new QFrame;
            divisor->setFrameShape(QFrame::HLine);
            divisor->setProperty("tipo", QStringLiteral("divisor"));
            lista->addWidget(divisor);
        }
        // Reuses the row class for an action: the invalid QColor selects the neutral circle, and
        // the subtitle tells the factory colours in the order of the table.
        lista->addWidget(new RenglonColorConfigVentas(
            QStringLiteral("restaurarColores"), QColor(), QStringLiteral("restore"),
            QStringLiteral("Restaurar colores por defecto"),
            QStringLiteral("Gris cotización, rosa crédito, verde sólido pagada, amarillo CFDI, rojo cancelada, morado "
                           "factura cancelada, verde claro unida"),
            [this] { lanzar(restaurarColores_(), QStringLiteral("ConfiguracionVentas")); }));
    });
    return t;
}

// Assembles the dialog without opening it; the caller decides how it is shown. It closes with an
// empty std::any when dismissed by its Cerrar button and with a quint32 when a valid colour is
// saved.
DialogoTarjeta* ConfiguracionVentasPantalla::crearDialogoColor(QWidget* ventana, const QString& titulo, quint32 actual) {
    auto* d = new DialogoTarjeta(ventana, 420);
    d->setObjectName(QStringLiteral("dialogoColorHistorial"));
    auto* col = d->columna();
    auto* t = new QLabel(titulo);
    t->setProperty("estiloTexto", QStringLiteral("tituloGrande"));
    col->addWidget(t);
    auto* ayuda = new QLabel(QStringLiteral(u"ARGB en hexadecimal (8 dígitos). Con 6 dígitos se asume opacidad FF."));
    ayuda->setWordWrap(true);
    col->addWidget(ayuda);
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("campoArgb");
    op.etiqueta = QStringLiteral("ARGB");
    op.pista = QStringLiteral("FFE3F2FD");
    // Leaves room beyond the eight digits for a # or blanks, which parseArgbHex_ discards.
    op.largoMaximo = 10;
    auto* campo = new AppTextfieldRedondeado(op);
    campo->setTexto(ConfiguracionVentasController::hexArgb_(actual));
    col->addWidget(campo);
    auto* sug = new QLabel(QStringLiteral("Sugerencias"));
    sug->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    col->addWidget(sug);
    auto* muestras = new QHBoxLayout;
    muestras->setSpacing(8);
    // The swatches only write into the field. Nothing is chosen until Guardar is pressed, so a
    // suggestion can still be edited by hand.
    for (const quint32 argb : {0xFFE0E0E0u, 0xFFF8BBD0u, 0xFF43A047u, 0xFFFFF59Du, 0xFFE53935u, 0xFF6A1B9Au, 0xFFE8F5E9u,
                               0xFFFFFDE7u, 0xFFFFFFFFu}) {
        muestras->addWidget(new MuestraColorConfigVentas(argb, [campo, argb] {
            campo->setTexto(ConfiguracionVentasController::hexArgb_(argb));
            // Puts the cursor after the last digit: the swatch FF43A047 leaves it at position 8.
            if (auto* e = campo->lineaEdicion()) e->setCursorPosition(int(e->text().size()));
        }));
    }
    muestras->addStretch();
    col->addLayout(muestras);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"));
    cerrar->setObjectName(QStringLiteral("cerrarColor"));
    auto* guardar = new QPushButton(QStringLiteral("Guardar"));
    guardar->setObjectName(QStringLiteral("guardarColor"));
    guardar->setProperty("tipo", QStringLiteral("lleno"));
    botones->addWidget(cerrar);
    botones->addWidget(guardar);
    col->addLayout(botones);
    // A QPointer becomes null when the dialog is destroyed, so the handlers can test it before
    // closing.
    QPointer<DialogoTarjeta> dp(d);
    QObject::connect(cerrar, &QPushButton::clicked, d, [dp] {
        if (dp) dp->cerrarCon(std::any());
    });
    QObject::connect(guardar, &QPushButton::clicked, d, [dp, campo] {
        // The text is checked only on saving. E0E0E0 is accepted as FFE0E0E0, while a three-digit
        // text such as E0E gives no value, shows the banner and leaves the dialog open for
        // correction.
        const std::optional<quint32> v = ConfiguracionVentasController::parseArgbHex_(campo->texto());
        if (!v) {
            AppSnackbar::banner(QStringLiteral("Color"), QStringLiteral(u"Hex inválido (usa 6 u 8 caracteres)"));
            return;
        }
        // The stored type must be exactly quint32, because any_cast on the other side does not
        // convert; an int put here would be read as a cancel.
        if (dp) dp->cerrarCon(std::any(*v));
    });
    return d;
}

// Opens the dialog and turns its untyped answer into an optional, so callers see a cancel and a
// missing window alike as nullopt.
QCoro::Task<std::optional<quint32>> ConfiguracionVentasPantalla::abrirDialogoColorHistorial(QWidget* contexto,
                                                                                         QString titulo,
                                                                                         quint32 actual) {
    QWidget* ventana = ventanaDeCapa(contexto);
    if (!ventana) co_return std::nullopt;
    DialogoTarjeta* d = crearDialogoColor(ventana, titulo, actual);
    auto espera = DialogoKit::abrirYEsperar(d);
    const std::any r = co_await std::move(espera);
    // The pointer form of any_cast returns null for an empty or differently typed value instead of
    // throwing. It points into r, which is why the answer is first kept in a local.
    if (const quint32* v = std::any_cast<quint32>(&r)) co_return *v;
    co_return std::nullopt;
}

} // namespace nuvra
