/*
 * Builds and opens the dialogs that edit one row of the sale: quantity, cost, text and image. Each
 * crear function assembles a dialog and wires its buttons without opening it, and its mostrar
 * partner finds the window, opens the dialog and waits for it to close. The editors work on a copy
 * of the row taken at opening. An accepted value leaves through the aplicar callback as a modified
 * copy, just before the dialog closes, so cancelling needs nothing undone. A rejected value shows
 * a banner and leaves the dialog open.
 */
#include "modulos/ventas/crear_venta/venta_linea_editores.h"

#include "core/diagnostics/fallo_imagen_remota.h"
#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_decimal.h"
#include "core/formato/formato_moneda.h"
#include "core/network/url_helpers.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/boton_icono.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/cliente_http.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace nuvra {

namespace {

const QString kTituloValidacionLinea = QStringLiteral(u"Validación");

// The button is born without a parent and gets one when its layout is placed in the dialog. The
// tipo property is a dynamic one that style sheets can select on. Auto default is turned off
// because in a QDialog Enter would otherwise press such a button.
QPushButton* botonEditorLinea(const QString& texto, const QString& nombre, const char* tipo) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", QString::fromLatin1(tipo));
    b->setAutoDefault(false);
    return b;
}

// Un texto secundario de 12 puntos en el color de las etiquetas del tema.
QLabel* textoSecundarioLinea(const QString& texto, const QString& nombre) {
    auto* l = new QLabel(texto);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(12);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, AppColors::etiquetaSegunTema());
    l->setPalette(p);
    return l;
}

// La tarjeta del diálogo: título, contenido con desplazamiento y los botones al pie.
DialogoTarjeta* tarjetaEditorLinea(QWidget* ventana, const QString& nombre, const QString& titulo,
                                   QWidget* contenido, const QList<QPushButton*>& botones) {
    // Takes the content and the buttons already built and places them under the dialog. Title and
    // buttons stay outside the scroll area, so a long content scrolls between them and Cancel
    // remains in view.
    auto* d = new DialogoTarjeta(ventana, 440);
    d->setObjectName(nombre);
    d->setAccessibleName(titulo);
    auto* encabezado = new QLabel(titulo);
    encabezado->setObjectName(QStringLiteral("titulo"));
    encabezado->setProperty("estiloTexto", QStringLiteral("titularPequeno"));
    encabezado->setWordWrap(true);
    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("contenido"));
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidgetResizable(true);
    // The content is resized to the viewport width, so long texts wrap instead of scrolling
    // sideways.
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setWidget(contenido);
    // Has to come after setWidget, because QScrollArea turns this property on for the widget it
    // receives. Done before, the content would paint its own background over that of the card.
    contenido->setAutoFillBackground(false);
    desplazable->viewport()->setAutoFillBackground(false);
    desplazable->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    auto* pie = new QHBoxLayout;
    pie->setSpacing(8);
    pie->addStretch(1);
    for (QPushButton* b : botones)
        pie->addWidget(b);
    d->columna()->addWidget(encabezado);
    // The stretch factor gives the spare height to the content, while the title and the buttons
    // keep their own.
    d->columna()->addWidget(desplazable, 1);
    d->columna()->addLayout(pie);
    return d;
}

// Closes with an empty result, whereas the accept buttons close with true. The connection has the
// dialog as context, so it ends with it, and the QPointer becomes null if the dialog is destroyed.
void conectarCancelar(DialogoTarjeta* d, QPushButton* cancelar) {
    QPointer<DialogoTarjeta> dp = d;
    QObject::connect(cancelar, &QPushButton::clicked, d, [dp] {
        if (dp) dp->cerrarCon({});
    });
}

// El diálogo sigue abierto tras el aviso.
void validacionLinea(const QString& mensaje) {
    AppSnackbar::banner(kTituloValidacionLinea, mensaje);
}

QCoro::Task<> abrirEditorLinea(DialogoTarjeta* dialogo) {
    // The result of the dialog is not looked at: when there is a change, aplicar has already
    // delivered it.
    co_await DialogoKit::abrirYEsperar(dialogo);
}

// Lo tecleado en un campo de varias líneas pasa a mayúsculas al momento, con el cursor
// donde estaba.
void mayusculasAlTeclear(QPlainTextEdit* area) {
    QObject::connect(area, &QPlainTextEdit::textChanged, area, [area] {
        const QString texto = area->toPlainText();
        const QString mayus = texto.toUpper();
        // Text already in capitals leaves here, so ordinary typing in capitals does not rewrite
        // the field.
        if (mayus == texto) return;
        QTextCursor cursor = area->textCursor();
        // Read before setPlainText, which sends the cursor back to the start.
        const int posicion = cursor.position();
        // setPlainText emits textChanged again. Blocking the signals of the area keeps this
        // handler from entering itself, and also means other listeners do not hear about this
        // replacement.
        const QSignalBlocker bloqueo(area);
        area->setPlainText(mayus);
        cursor = area->textCursor();
        // Capitals can change the length of a text, as ß becomes SS, so the position is limited to
        // the new length and the cursor does not fall outside it.
        cursor.setPosition(std::min(posicion, static_cast<int>(mayus.size())));
        area->setTextCursor(cursor);
    });
}

// Una foto de 88 × 88 de la galería del renglón: el anillo mientras llega, el icono de foto
// rota si falla (y aun así se puede elegir) y el borde del color primario si es la elegida.
class MiniaturaFotoLinea : public QAbstractButton {
public:
    static constexpr int lado = 88;

    // The download starts with the construction, without waiting for the thumbnail to be shown.
    // Until it ends neither imagen_ nor fallo_ is set, and the ring is what is seen.
    MiniaturaFotoLinea(const QString& url, QWidget* parent)
        : QAbstractButton(parent)
        , url_(url)
        , anillo_(new IndicadorCircular(22, 2.5, this)) {
        // Being checkable, the button toggles itself when clicked. The gallery corrects that
        // afterwards by setting the state of its photos from the chosen address.
        setCheckable(true);
        setFixedSize(lado, lado);
        setCursor(Qt::PointingHandCursor);
        anillo_->move((lado - 22) / 2, (lado - 22) / 2);
        // Goes from cargando to imagen or fallo, so the stage of the load can be read from outside
        // as a property.
        setProperty("estadoFoto", QStringLiteral("cargando"));
        lanzar(cargar_(), QStringLiteral("Imagen en el documento"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto& c = AppTheme::actual().colores;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 1.5 is half of the widest border, 3, so the border of the chosen photo fits
        // inside the widget without being cut.
        const QRectF caja = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        QPainterPath forma;
        forma.addRoundedRect(caja, 10, 10);
        p.fillPath(forma, c.surfaceContainerHigh);
        if (!imagen_.isNull()) {
            // The clip rounds the corners of the photo. Restoring before the border is drawn
            // matters, since with the clip still active the outer half of the line would be lost.
            p.save();
            p.setClipPath(forma);
            p.drawImage(caja, imagen_);
            p.restore();
        } else if (fallo_) {
            const QIcon roto = iconoMaterial(QStringLiteral("broken_image"), c.onSurfaceVariant, 32);
            roto.paint(&p, QRect((lado - 32) / 2, (lado - 32) / 2, 32, 32));
        }
        QPen borde(isChecked() ? c.primary : QColor(0xE0, 0xE0, 0xE0));
        borde.setWidthF(isChecked() ? 3.0 : 1.0);
        p.setPen(borde);
        p.setBrush(Qt::NoBrush);
        p.drawPath(forma);
    }

private:
    // The saved address is translated to the one for the screen, and that one is used for the
    // download and for the failure record. url_ itself stays as it was received.
    QCoro::Task<> cargar_() {
        const QString direccion = urlImagenArticuloPantalla(url_);
        const qreal dpr = devicePixelRatioF();
        // Size in physical pixels, so the photo is sharp on dense screens: with a ratio of 1.5, 88
        // becomes 132.
        const QSize destino(qRound(lado * dpr), qRound(lado * dpr));
        // The task is kept in a local variable, which lives in the coroutine frame while the wait
        // lasts.
        auto tareaImagen = descargarImagenRemota(direccion, destino);
        const auto imagen = co_await intentar(tareaImagen);
        if (imagen) {
            imagen_ = *imagen;
            imagen_.setDevicePixelRatio(dpr);
            terminar_(QStringLiteral("imagen"));
            co_return;
        }
        registrarFalloImagenRemota(imagen.fallo(), QStringLiteral("Imagen en el documento"), direccion);
        // Marks the failure for paintEvent, which has no other way to tell it from a photo still
        // on its way, as imagen_ is null in both cases.
        fallo_ = true;
        terminar_(QStringLiteral("fallo"));
    }

    // Common end of both outcomes. update schedules a repaint, and paintEvent then decides by
    // imagen_ and fallo_ what to show.
    void terminar_(const QString& estado) {
        anillo_->hide();
        setProperty("estadoFoto", estado);
        update();
    }

    QString url_;
    IndicadorCircular* anillo_;
    // Null until the download succeeds. paintEvent looks at it before fallo_.
    QImage imagen_;
    bool fallo_ = false;
};

} // namespace

// Reads without judging the range: the step buttons and Aplicar each test that the number is above
// 0. An empty result means the text was not understood.
std::optional<double> VentaLineaEditores::leerCantidad(const QString& texto) {
    // La misma lectura que los demás campos de cantidad: «12,500» son doce mil quinientos.
    return parsearCantidad(texto, true);
}

std::optional<double> VentaLineaEditores::leerCosto(const QString& texto) {
    const auto valor = parsearMontoCapturado(texto.trimmed());
    // An infinite value would pass the later test of being greater than 0, so it is rejected here
    // as if it could not be read.
    if (!valor || !std::isfinite(*valor)) return std::nullopt;
    return valor;
}

QStringList VentaLineaEditores::candidatosImagen(const std::optional<ArticuloListaItem>& articulo,
                                                 const VentaLinea& linea) {
    // Gathers the trimmed gallery addresses without blanks or repeats, in gallery order. With A,
    // B, A in the gallery and C in the row the result is C, A, B. The selector relies on there
    // being no repeats, because it recognises the chosen photo by its address.
    QStringList candidatos;
    if (articulo) {
        for (const QString& u : articulo->urlsGaleria()) {
            const QString t = u.trimmed();
            if (!t.isEmpty() && !candidatos.contains(t)) candidatos << t;
        }
    }
    const QString propia = linea.imagenUrl.value_or(QString()).trimmed();
    // The image of the row goes first when the gallery lacks it. If the gallery has it, it keeps
    // its place there: with A, B and the row using B the list stays A, B.
    if (!propia.isEmpty() && !candidatos.contains(propia)) candidatos.prepend(propia);
    return candidatos;
}

// --- Cantidad ---

DialogoTarjeta* VentaLineaEditores::crearEditorCantidad(QWidget* ventana, const VentaLinea& linea,
                                                        AplicarLinea aplicar) {
    // Assembles the quantity dialog and returns it closed. Nothing reaches the row until Aplicar.
    auto* contenido = new QWidget;
    auto* columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(12);
    auto* nombre = new QLabel;
    nombre->setObjectName(QStringLiteral("nombreLinea"));
    nombre->setWordWrap(false);
    // The name is shortened as a single line of 390 * 2 = 780 pixels and then allowed to wrap, so
    // a long one takes about two lines and ends in an ellipsis. The maximum height below holds it
    // to two lines.
    nombre->setText(nombre->fontMetrics().elidedText(linea.nombreArticulo, Qt::ElideRight, 390 * 2));
    nombre->setWordWrap(true);
    nombre->setMaximumHeight(nombre->fontMetrics().lineSpacing() * 2 + 2);
    columna->addWidget(nombre);

    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("cantidad");
    op.etiqueta = QStringLiteral("Cantidad");
    op.teclado = Qt::ImhFormattedNumbersOnly;
    op.autofocus = true;
    auto* campo = new AppTextfieldRedondeado(op);
    campo->setTexto(fmtCantidad(linea.cantidad));
    const auto& c = AppTheme::actual().colores;
    const QString tonal = QStringLiteral("QToolButton { background: %1; border-radius: 18px; padding: 6px; }")
                              .arg(c.secondaryContainer.name());
    auto* restar =
        new BotonIcono(QStringLiteral("remove"), QStringLiteral("Restar 1"), QStringLiteral("restar1"));
    auto* sumar = new BotonIcono(QStringLiteral("add"), QStringLiteral("Sumar 1"), QStringLiteral("sumar1"));
    for (BotonIcono* b : {restar, sumar}) {
        b->setColorIcono(c.onSecondaryContainer);
        b->setStyleSheet(tonal);
    }
    auto* fila = new QHBoxLayout;
    fila->setSpacing(8);
    fila->addWidget(restar, 0, Qt::AlignVCenter);
    fila->addWidget(campo, 1);
    fila->addWidget(sumar, 0, Qt::AlignVCenter);
    columna->addLayout(fila);
    columna->addStretch(1);

    // El paso parte de lo tecleado (o de la cantidad del renglón si no se entiende) y solo
    // se da si el resultado queda arriba de 0; el renglón no cambia hasta "Aplicar".
    const double original = linea.cantidad;
    // From 2.25, adding gives 3.25 and subtracting gives 1.25. From 1, subtracting would give 0
    // and the field stays as it was; the same goes for 0.5. Writing the test as a negated
    // comparison also discards a result that is not a number.
    const auto paso = [campo, original](double delta) {
        const double actual = leerCantidad(campo->texto()).value_or(original);
        const double nuevo = actual + delta;
        if (!(nuevo > 0)) return;
        campo->setTexto(fmtCantidad(nuevo));
        // Focus returns to the field with its text selected, so typing a number replaces the one
        // the step left.
        if (auto* l = campo->lineaEdicion()) {
            l->setFocus();
            l->selectAll();
        }
    };
    // The field is the context of both connections, so they end when it is destroyed and the
    // captured pointer is not used afterwards.
    QObject::connect(restar, &QToolButton::clicked, campo, [paso] { paso(-1); });
    QObject::connect(sumar, &QToolButton::clicked, campo, [paso] { paso(1); });

    auto* cancelar = botonEditorLinea(QStringLiteral("Cancelar"), QStringLiteral("cancelar"), "texto");
    auto* aplicarBoton = botonEditorLinea(QStringLiteral("Aplicar"), QStringLiteral("aplicar"), "lleno");
    auto* d = tarjetaEditorLinea(ventana, QStringLiteral("editorCantidadLinea"), QStringLiteral("Cantidad"),
                                 contenido, {cancelar, aplicarBoton});
    conectarCancelar(d, cancelar);
    QPointer<DialogoTarjeta> dp = d;
    // The row is captured by value, so the edit starts from the data it had when the dialog was
    // opened, even if the caller has since changed its own.
    QObject::connect(aplicarBoton, &QPushButton::clicked, d, [dp, campo, linea, aplicar] {
        const auto valor = leerCantidad(campo->texto());
        if (!valor) {
            validacionLinea(QStringLiteral(u"Ingresa una cantidad válida"));
            return;
        }
        // Separate from the previous test so that a readable 0 gets a message of its own.
        if (!(*valor > 0)) {
            validacionLinea(QStringLiteral("La cantidad debe ser mayor a 0"));
            return;
        }
        // The value is delivered before closing, so whoever waits for the dialog finds the change
        // already handed over. The pointer is checked afterwards because aplicar runs outside
        // code.
        if (aplicar) aplicar(linea.copyWith({.cantidad = *valor}));
        if (dp) dp->cerrarCon(true);
    });
    return d;
}

QCoro::Task<> VentaLineaEditores::mostrarEditorCantidad(AplicarLinea aplicar, VentaLinea linea,
                                                        QWidget* contexto) {
    // Without a window there is nowhere to open the dialog, and the function ends without calling
    // aplicar. The row and the callback are taken by value and so belong to the coroutine during
    // the wait, while contexto is used before it and not again.
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return;
    auto tarea = abrirEditorLinea(crearEditorCantidad(ventana, linea, std::move(aplicar)));
    co_await std::move(tarea);
}

// --- Costo ---

DialogoTarjeta* VentaLineaEditores::crearEditorCosto(QWidget* ventana, const VentaLinea& linea,
                                                     std::optional<double> precioCatalogo,
                                                     AplicarLinea aplicar) {
    // Assembles the cost dialog. precioCatalogo serves the restore button alone; the field starts
    // with the price the row has now.
    auto* contenido = new QWidget;
    auto* columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(12);
    auto* articulo = new QLabel(QStringLiteral(u"Artículo: ") + linea.nombreArticulo);
    articulo->setObjectName(QStringLiteral("articuloLinea"));
    articulo->setWordWrap(true);
    columna->addWidget(articulo);
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("costoUnitario");
    op.etiqueta = QStringLiteral("Costo unitario");
    op.teclado = Qt::ImhFormattedNumbersOnly;
    op.autofocus = true;
    auto* campo = new AppTextfieldRedondeado(op);
    // The magnitude is formatted first and the sign is put back in the next line, so -12.5 is
    // formatted as 12.5 and then gets its minus. Guardar asks for more than 0, so a negative shown
    // here has to be replaced before saving.
    campo->setTexto(textoFijoRedondeado(std::fabs(linea.precioUnitario), 2));
    if (linea.precioUnitario < 0) campo->setTexto(u'-' + campo->texto());
    columna->addWidget(campo);
    auto* nota = textoSecundarioLinea(QStringLiteral(u"Afecta solo esta venta/cotización."),
                                      QStringLiteral("notaCosto"));
    // La nota va en gris, no en el color de las etiquetas.
    QPalette gris = nota->palette();
    gris.setColor(QPalette::WindowText, QColor(0x9E, 0x9E, 0x9E));
    nota->setPalette(gris);
    columna->addWidget(nota);
    columna->addStretch(1);

    auto* restaurar =
        botonEditorLinea(QStringLiteral(u"Restaurar catálogo"), QStringLiteral("restaurarCatalogo"), "texto");
    auto* cancelar = botonEditorLinea(QStringLiteral("Cancelar"), QStringLiteral("cancelar"), "texto");
    auto* guardar = botonEditorLinea(QStringLiteral("Guardar"), QStringLiteral("guardar"), "lleno");
    auto* d = tarjetaEditorLinea(ventana, QStringLiteral("editorCostoLinea"),
                                 QStringLiteral("Costo en este documento"), contenido,
                                 {restaurar, cancelar, guardar});
    conectarCancelar(d, cancelar);
    // Writes the catalogue price in the field and goes no further: the row changes when Guardar is
    // pressed. Without a catalogue price it warns and leaves what was typed. The sign is dropped,
    // unlike in the text shown at opening.
    QObject::connect(restaurar, &QPushButton::clicked, campo, [campo, precioCatalogo] {
        if (!precioCatalogo) {
            AppSnackbar::banner(QStringLiteral(u"Catálogo"),
                                QStringLiteral(u"No se encontró precio de catálogo para esta línea"));
            return;
        }
        campo->setTexto(textoFijoRedondeado(std::fabs(*precioCatalogo), 2));
    });
    QPointer<DialogoTarjeta> dp = d;
    QObject::connect(guardar, &QPushButton::clicked, d, [dp, campo, linea, aplicar] {
        // An unreadable text and a number that is not above 0 are told apart by their messages,
        // and both leave the dialog open with what was typed.
        const auto valor = leerCosto(campo->texto());
        if (!valor) {
            validacionLinea(QStringLiteral(u"Ingresa un costo válido"));
            return;
        }
        if (!(*valor > 0)) {
            validacionLinea(QStringLiteral("El costo debe ser mayor a 0"));
            return;
        }
        if (aplicar) aplicar(linea.copyWith({.precioUnitario = *valor}));
        if (dp) dp->cerrarCon(true);
    });
    return d;
}

QCoro::Task<> VentaLineaEditores::mostrarEditorCosto(AplicarLinea aplicar, VentaLinea linea,
                                                     std::optional<double> precioCatalogo,
                                                     QWidget* contexto) {
    // Same path as the quantity editor: no window, no dialog and no call to aplicar.
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return;
    auto tarea = abrirEditorLinea(crearEditorCosto(ventana, linea, precioCatalogo, std::move(aplicar)));
    co_await std::move(tarea);
}

// --- Texto ---

DialogoTarjeta* VentaLineaEditores::crearEditorTexto(QWidget* ventana, const VentaLinea& linea,
                                                     AplicarLinea aplicar) {
    // Assembles the dialog for the name printed in the document. The catalogue name is shown as a
    // reference and can be brought back to the field.
    auto* contenido = new QWidget;
    auto* columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(12);
    const QString catalogo = linea.nombreArticuloCatalogo.value_or(QString()).trimmed();
    // Without a catalogue name, the label falls back on the current name of the row. The restore
    // button receives catalogo and not this value, so it can warn that there is nothing to
    // restore.
    const QString referencia = catalogo.isEmpty() ? linea.nombreArticulo.trimmed() : catalogo;
    columna->addWidget(textoSecundarioLinea(QStringLiteral(u"Catálogo (no se modifica): ") + referencia,
                                            QStringLiteral("nombreCatalogo")));
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("textoDocumento");
    op.etiqueta = QStringLiteral("Nombre o descripción en PDF / ticket");
    op.lineasMinimas = 2;
    op.lineasMaximas = 6;
    op.mayusculas = AppTextfieldRedondeado::Mayusculas::todas;
    op.autofocus = true;
    auto* campo = new AppTextfieldRedondeado(op);
    // The text goes in already in capitals, before the handler of the next line is connected, so
    // opening the editor does not trigger a rewrite.
    campo->setTexto(linea.nombreArticulo.toUpper());
    // The area is checked because the handler needs a multiline field. Guardar applies capitals
    // again, so the saved text does not depend on this connection.
    if (auto* area = campo->areaEdicion()) mayusculasAlTeclear(area);
    columna->addWidget(campo);
    columna->addStretch(1);

    auto* restaurar = botonEditorLinea(QStringLiteral(u"Restaurar del catálogo"),
                                       QStringLiteral("restaurarCatalogo"), "texto");
    auto* cancelar = botonEditorLinea(QStringLiteral("Cancelar"), QStringLiteral("cancelar"), "texto");
    auto* guardar = botonEditorLinea(QStringLiteral("Guardar"), QStringLiteral("guardar"), "lleno");
    auto* d = tarjetaEditorLinea(ventana, QStringLiteral("editorTextoLinea"),
                                 QStringLiteral("Texto en este documento"), contenido,
                                 {restaurar, cancelar, guardar});
    conectarCancelar(d, cancelar);
    QObject::connect(restaurar, &QPushButton::clicked, campo, [campo, catalogo] {
        if (catalogo.isEmpty()) {
            AppSnackbar::banner(QStringLiteral(u"Catálogo"),
                                QStringLiteral(u"No hay nombre de catálogo guardado en esta línea"));
            return;
        }
        // Goes in as it was stored, without converting it here, since Guardar turns the content of
        // the field into capitals anyway.
        campo->setTexto(catalogo);
    });
    QPointer<DialogoTarjeta> dp = d;
    QObject::connect(guardar, &QPushButton::clicked, d, [dp, campo, linea, aplicar] {
        // Trimming and capitals come before both tests, so what is measured is what would be
        // saved. A text of spaces counts as empty. One of 600 characters with a ß among them
        // becomes 601 and is rejected.
        const QString texto = campo->texto().trimmed().toUpper();
        if (texto.isEmpty()) {
            validacionLinea(QStringLiteral(u"El texto no puede quedar vacío"));
            return;
        }
        // Unidades UTF-16, como las cuenta el campo: 600 entran.
        if (texto.size() > largoMaximoTexto) {
            // The number in the message is plain text, so a change of largoMaximoTexto has to be
            // made here too.
            validacionLinea(QStringLiteral(u"Máximo 600 caracteres"));
            return;
        }
        if (aplicar) aplicar(linea.copyWith({.nombreArticulo = texto}));
        if (dp) dp->cerrarCon(true);
    });
    return d;
}

QCoro::Task<> VentaLineaEditores::mostrarEditorTexto(AplicarLinea aplicar, VentaLinea linea,
                                                     QWidget* contexto) {
    // With no window it ends here and the name of the row stays as it is.
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return;
    auto tarea = abrirEditorLinea(crearEditorTexto(ventana, linea, std::move(aplicar)));
    co_await std::move(tarea);
}

// --- Imagen ---

DialogoTarjeta* VentaLineaEditores::crearSelectorImagen(QWidget* ventana, const QStringList& candidatos,
                                                        const VentaLinea& linea, AplicarLinea aplicar) {
    // Assembles the gallery. The candidates are expected without repeats, as candidatosImagen
    // gives them, and their order decides the numbers under the photos.
    auto* contenido = new QWidget;
    auto* columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(12);
    columna->addWidget(textoSecundarioLinea(QStringLiteral(u"Se usará en la cotización / PDF de esta línea."),
                                            QStringLiteral("avisoImagen")));

    const QString propia = linea.imagenUrl.value_or(QString()).trimmed();
    // Shared by the click handlers and the accept button, which outlive this function; a plain
    // local would be gone by then. It starts with the image of the row if it is among the
    // candidates and with the first one otherwise. value(0) gives an empty text for an empty list
    // instead of failing.
    auto elegida = std::make_shared<QString>(
        propia.isEmpty() || !candidatos.contains(propia) ? candidatos.value(0) : propia);
    // Cuatro por renglón caben en la tarjeta con 10 puntos entre ellas.
    auto* rejilla = new QGridLayout;
    // Four photos of 88 with three gaps of 10 take 4 * 88 + 3 * 10 = 382 pixels. A change in
    // either number alters how many fit.
    rejilla->setHorizontalSpacing(10);
    rejilla->setVerticalSpacing(10);
    const auto& c = AppTheme::actual().colores;
    QList<QPair<MiniaturaFotoLinea*, QLabel*>> piezas;
    for (int i = 0; i < candidatos.size(); ++i) {
        auto* celda = new QWidget;
        auto* v = new QVBoxLayout(celda);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        auto* foto = new MiniaturaFotoLinea(candidatos.at(i), celda);
        foto->setObjectName(QStringLiteral("foto%1").arg(i + 1));
        auto* pie = new QLabel(QStringLiteral("Foto %1").arg(i + 1));
        pie->setObjectName(QStringLiteral("pieFoto%1").arg(i + 1));
        pie->setAlignment(Qt::AlignHCenter);
        v->addWidget(foto, 0, Qt::AlignHCenter);
        v->addWidget(pie);
        // Division gives the grid row and remainder the column: the fifth photo, with i = 4, goes
        // to row 1, column 0.
        rejilla->addWidget(celda, i / 4, i % 4, Qt::AlignTop | Qt::AlignLeft);
        piezas.push_back({foto, pie});
    }
    // Repaints the whole gallery from the chosen address, so checking one photo unchecks the
    // previous one. It holds copies of the lists and of the colours, because it is called long
    // after this function returns.
    const auto pintarSeleccion = [piezas, candidatos, elegida, c] {
        for (int i = 0; i < piezas.size(); ++i) {
            const bool sel = candidatos.at(i) == *elegida;
            // Needed even for the photo just clicked: clicking the chosen one again unchecks it,
            // and this checks it back. setChecked does not emit clicked, so the handler is not
            // called again.
            piezas.at(i).first->setChecked(sel);
            QLabel* pie = piezas.at(i).second;
            QFont f = pie->font();
            f.setPixelSize(11);
            f.setBold(sel);
            pie->setFont(f);
            QPalette p = pie->palette();
            p.setColor(QPalette::WindowText, sel ? c.primary : c.onSurfaceVariant);
            pie->setPalette(p);
        }
    };
    for (int i = 0; i < piezas.size(); ++i) {
        // The choice is stored before repainting, since pintarSeleccion reads it. The address is
        // copied into the handler, so it does not depend on the index of the loop.
        QObject::connect(piezas.at(i).first, &QAbstractButton::clicked, piezas.at(i).first,
                         [elegida, url = candidatos.at(i), pintarSeleccion] {
                             *elegida = url;
                             pintarSeleccion();
                         });
    }
    // Marks the initial choice, which would otherwise not show until the first click.
    pintarSeleccion();
    columna->addLayout(rejilla);
    columna->addStretch(1);

    auto* cancelar = botonEditorLinea(QStringLiteral("Cancelar"), QStringLiteral("cancelar"), "texto");
    auto* usar = botonEditorLinea(QStringLiteral("Usar esta imagen"), QStringLiteral("usarImagen"), "lleno");
    auto* d = tarjetaEditorLinea(ventana, QStringLiteral("selectorImagenLinea"),
                                 QStringLiteral("Imagen en el documento"), contenido, {cancelar, usar});
    conectarCancelar(d, cancelar);
    QPointer<DialogoTarjeta> dp = d;
    // With an empty choice the dialog closes without touching the row. Accepting the photo already
    // in use still calls aplicar.
    QObject::connect(usar, &QPushButton::clicked, d, [dp, elegida, linea, aplicar] {
        // La dirección guardada, no la de pantalla.
        if (aplicar && !elegida->isEmpty()) aplicar(linea.copyWith({.imagenUrl = *elegida}));
        if (dp) dp->cerrarCon(true);
    });
    return d;
}

QCoro::Task<> VentaLineaEditores::mostrarSelectorImagen(AplicarLinea aplicar,
                                                        std::optional<ArticuloListaItem> articulo,
                                                        VentaLinea linea, QWidget* contexto) {
    const QStringList candidatos = candidatosImagen(articulo, linea);
    // Checked before building anything, so the selector opened from here has at least one photo
    // and its initial choice is not empty. A row with its own image opens it even if the article
    // is missing.
    if (candidatos.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Imagen"),
                            QStringLiteral(u"Este artículo no tiene fotos en el catálogo"));
        co_return;
    }
    // The candidates are already computed, so a missing window ends the function here without a
    // message.
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return;
    auto tarea = abrirEditorLinea(crearSelectorImagen(ventana, candidatos, linea, std::move(aplicar)));
    co_await std::move(tarea);
}

} // namespace nuvra
