/*
 * Asks whether to print on a letter sheet or on a ticket roll and hands the answer to a waiting
 * coroutine. elegirFormatoImpresion finds a window, creates the dialog over it and suspends until
 * it closes. The two tappable rows and the cancel button all finish through cerrarCon, which
 * carries a std::any back to that coroutine. An any holding a FormatoImpresion becomes the result;
 * whatever else comes back becomes an empty optional.
 */
#include "modulos/ventas/impresion/formato_impresion_dialogo.h"

#include "core/theme/icono_material.h"
#include "core/ui/ventana_overlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Una fila tocable con icono, título y subtítulo.
class FilaFormatoImpresion : public QPushButton {
public:
    FilaFormatoImpresion(const QString& nombre, const QString& icono, const QString& titulo, const QString& subtitulo,
                         QWidget* padre)
        : QPushButton(padre) {
        setObjectName(nombre);
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(titulo);
        setMinimumHeight(56);
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(8, 6, 8, 6);
        fila->setSpacing(16);
        auto* ic = new QLabel(this);
        ic->setPixmap(iconoMaterial(icono, palette().color(QPalette::WindowText), 24).pixmap(24, 24));
        // The labels lie on top of the button, so each one lets the mouse through and a tap on the
        // icon or the text lands on the button itself.
        ic->setAttribute(Qt::WA_TransparentForMouseEvents);
        fila->addWidget(ic);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* t = new QLabel(titulo, this);
        t->setObjectName(nombre + QStringLiteral("Titulo"));
        t->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
        t->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* s = new QLabel(subtitulo, this);
        s->setObjectName(nombre + QStringLiteral("Subtitulo"));
        s->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        s->setWordWrap(true);
        s->setAttribute(Qt::WA_TransparentForMouseEvents);
        textos->addWidget(t);
        textos->addWidget(s);
        // The stretch of 1 gives the texts all the width left by the icon, and the subtitle wraps
        // at that width.
        fila->addLayout(textos, 1);
        QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Minimum);
        // A wrapped subtitle makes the row taller as it gets narrower. The policy declares it, in
        // agreement with hasHeightForWidth below.
        politica.setHeightForWidth(true);
        setSizePolicy(politica);
    }

    // QPushButton mide solo su propio texto; la fila mide lo que lleva dentro, con el
    // subtítulo partido al ancho que le toca.
    QSize sizeHint() const override { return layout()->totalSizeHint().expandedTo(minimumSize()); }
    // expandedTo keeps the 56 px floor set in the constructor even when the contents need less.
    QSize minimumSizeHint() const override { return layout()->totalMinimumSize().expandedTo(minimumSize()); }
    bool hasHeightForWidth() const override { return true; }
    // The taller of the two wins: contents needing 44 px at this width still give 56, while a
    // subtitle that wraps until they need 72 gives 72.
    int heightForWidth(int ancho) const override {
        return qMax(minimumHeight(), layout()->totalHeightForWidth(ancho));
    }
};

} // namespace

FormatoImpresionDialogo::FormatoImpresionDialogo(QWidget* ventana, int anchoTicketMm,
                                                 const QString& descripcionDestino, const QString& titulo)
    : DialogoTarjeta(ventana, 360) {
    setObjectName(QStringLiteral("formatoImpresionDialogo"));
    setAccessibleName(titulo);
    auto* encabezado = new QLabel(titulo, tarjeta());
    encabezado->setObjectName(QStringLiteral("tituloFormatoImpresion"));
    encabezado->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    encabezado->setWordWrap(true);
    columna()->addWidget(encabezado);

    auto* contenido = new QVBoxLayout;
    contenido->setContentsMargins(8, 16, 8, 0);
    contenido->setSpacing(4);
    auto* hoja = new FilaFormatoImpresion(QStringLiteral("opcionHoja"), QStringLiteral("description"),
                                          QStringLiteral("Hoja (carta)"),
                                          QStringLiteral(u"Diálogo de impresión del sistema"), tarjeta());
    // The roll width becomes part of the title, so 80 reads "Ticket 80 mm".
    auto* ticket = new FilaFormatoImpresion(
        QStringLiteral("opcionTicket"), QStringLiteral("receipt_long"),
        QStringLiteral("Ticket ") + QString::number(anchoTicketMm) + QStringLiteral(" mm"), descripcionDestino,
        tarjeta());
    // The value must travel as a FormatoImpresion: the cast in elegirFormatoImpresion matches that
    // exact type, and an int or a string would count as no choice.
    connect(hoja, &QPushButton::clicked, this, [this] { cerrarCon(FormatoImpresion::hoja); });
    connect(ticket, &QPushButton::clicked, this, [this] { cerrarCon(FormatoImpresion::ticket); });
    contenido->addWidget(hoja);
    contenido->addWidget(ticket);
    columna()->addLayout(contenido);

    auto* acciones = new QHBoxLayout;
    acciones->addStretch();
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), tarjeta());
    cancelar->setObjectName(QStringLiteral("cancelarFormatoImpresion"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    // An empty any holds no format, which is how cancelling reaches the caller as "nothing
    // chosen".
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon(std::any()); });
    acciones->addWidget(cancelar);
    columna()->addLayout(acciones);
}

// The strings are taken by value so that the coroutine frame owns them and does not depend on the
// caller's temporaries.
QCoro::Task<std::optional<FormatoImpresion>> elegirFormatoImpresion(int anchoTicketMm, QString descripcionDestino,
                                                                    QString titulo, QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    // The result is the same as when the user cancels, so a caller cannot tell the two cases
    // apart.
    if (!ventana) co_return std::nullopt;
    auto* dialogo = new FormatoImpresionDialogo(ventana, anchoTicketMm, descripcionDestino, titulo);
    const std::any r = co_await DialogoKit::abrirYEsperar(dialogo);
    // The pointer form of any_cast gives null for an empty any or another type, where the value
    // form would throw.
    if (const auto* f = std::any_cast<FormatoImpresion>(&r)) co_return *f;
    co_return std::nullopt;
}

} // namespace nuvra
