/*
 * Builds the photo block of a daily sheet: a heading with the count, a sideways strip of
 * thumbnails and, while the sheet can be edited, a button for another photo. The thumbnails share
 * one loader and ask it for their image when they paint; its callback repaints the cell, which
 * then asks again and finds the new state. Taps and clicks only launch controller coroutines, so
 * the sheet data is read here and not changed.
 */
#include "modulos/flota/flota_fotos_hoja_tira.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/miniaturas_remotas.h"
#include "marco/lanzar.h"
#include "modulos/flota/flota_comun.h"
#include "modulos/flota/flota_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nuvra {

namespace {

constexpr int kLado = 72;

// Built at the first request and kept until the program ends, so it outlives the cells that use
// it.
MiniaturasRemotas& miniaturasHoja() {
    // La vista de la hoja se rehace a cada cambio: las fotos ya bajadas se reusan.
    static const auto m = miniaturasFlota(QStringLiteral("Flota fotos hoja"));
    return *m;
}

// Una miniatura de 72 × 72 recortada para llenar; la que no carga muestra la imagen rota.
class MiniaturaFotoHoja : public QWidget {
public:
    MiniaturaFotoHoja(QString direccion, QWidget* padre)
        : QWidget(padre)
        , direccion_(std::move(direccion)) {
        setFixedSize(kLado, kLado);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

    std::function<void()> alTocar;
    bool rota() const { return estado_ == MiniaturasRemotas::Estado::fallida; }

protected:
    // The image is requested here because the pixel ratio belongs to the screen the cell is on:
    // after a move to another screen the next paint asks for the right size. estado_ is refreshed
    // at the same time, so rota() tells what the last paint found.
    void paintEvent(QPaintEvent*) override {
        const qreal dpr = devicePixelRatioF();
        // Physical pixels: a ratio of 1.5 turns 72 into 108, which keeps the picture sharp when it
        // is drawn back into 72 logical units.
        const QSize px(qRound(kLado * dpr), qRound(kLado * dpr));
        estado_ = miniaturasHoja().pedir(
            direccion_, px, QStringLiteral("miniatura"), this, [this] { update(); }, &imagen_);
        const auto& colores = AppTheme::actual().colores;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath marco;
        marco.addRoundedRect(QRectF(rect()), 8, 8);
        // The clip goes in before the background and the picture so that both get the rounded
        // corners.
        p.setClipPath(marco);
        p.fillRect(rect(), colores.surfaceContainerHighest);
        // While the photo is still loading neither branch runs and the plain background acts as
        // the placeholder.
        if (estado_ == MiniaturasRemotas::Estado::lista && !imagen_.isNull()) {
            p.drawImage(rect(), imagen_);
        } else if (estado_ == MiniaturasRemotas::Estado::fallida) {
            iconoMaterial(QStringLiteral("broken_image"), colores.onSurfaceVariant, 28)
                .paint(&p, rect().adjusted(20, 20, -20, -20));
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Releasing outside the cell cancels the tap, and a cell without a handler ignores it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && alTocar) alTocar();
    }

private:
    QString direccion_;
    QImage imagen_;
    MiniaturasRemotas::Estado estado_ = MiniaturasRemotas::Estado::cargando;
};

} // namespace

void agregarFotosHoja(QVBoxLayout* columna, QWidget* padre, FlotaController& c, const Json& hoja) {
    const QList<Json> fotos = mapasClaveFlota(hoja, "fotos");
    if (!fotos.isEmpty()) {
        auto* titulo = new QLabel(QStringLiteral("Fotos (%1)").arg(fotos.size()), padre);
        titulo->setObjectName(QStringLiteral("tituloFotosHoja"));
        titulo->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
        columna->addWidget(titulo);
        auto* pista =
            new QLabel(QStringLiteral("Toca una foto para observación, anotar, retomar o eliminar"), padre);
        pista->setObjectName(QStringLiteral("pistaFotosHoja"));
        pista->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        pista->setWordWrap(true);
        columna->addWidget(pista);
        auto* desliza = new QScrollArea(padre);
        desliza->setObjectName(QStringLiteral("tiraFotosHoja"));
        desliza->setFrameShape(QFrame::NoFrame);
        desliza->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        desliza->setWidgetResizable(true);
        auto* tira = new QWidget(desliza);
        auto* fila = new QHBoxLayout(tira);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(8);
        // Grows to the tallest cell: a caption 16 high gives 72 + 2 + 16 = 90, and without
        // captions it stays at 72. The 2 must match the spacing of the cell's column.
        int alto = kLado;
        for (const Json& foto : fotos) {
            const QString direccion = textoClaveFlota(foto, "accessUrl").trimmed();
            // An entry with no address has nothing to load, so it gets no cell.
            if (direccion.isEmpty()) continue;
            auto* celda = new QWidget(tira);
            celda->setObjectName(QStringLiteral("fotoHoja"));
            celda->setFixedWidth(kLado);
            auto* col = new QVBoxLayout(celda);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(2);
            auto* mini = new MiniaturaFotoHoja(direccion, celda);
            mini->setObjectName(QStringLiteral("miniaturaFotoHoja"));
            // The photo is captured by value because the list is local and the tap comes after
            // this function has returned. The controller is held by reference and must outlive the
            // strip.
            mini->alTocar = [&c, foto] { lanzar(c.abrirFotoHoja(foto), QStringLiteral("Flota fotos hoja")); };
            col->addWidget(mini);
            const QString caption = textoClaveFlota(foto, "caption").trimmed();
            if (!caption.isEmpty()) {
                auto* pie = new QLabel(celda);
                pie->setObjectName(QStringLiteral("captionFotoHoja"));
                pie->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
                // The caption is cut to the thumbnail's width so that it can't widen the cell; the
                // tooltip keeps the full text.
                pie->setText(pie->fontMetrics().elidedText(caption, Qt::ElideRight, kLado));
                pie->setToolTip(caption);
                col->addWidget(pie);
                alto = std::max(alto, kLado + 2 + pie->sizeHint().height());
            }
            col->addStretch(1);
            fila->addWidget(celda);
        }
        fila->addStretch(1);
        desliza->setWidget(tira);
        // Room for the horizontal bar is added to the height so that it doesn't take space from
        // the captions when it appears.
        desliza->setFixedHeight(alto + desliza->horizontalScrollBar()->sizeHint().height());
        columna->addWidget(desliza);
    }
    // Outside the block above on purpose: a sheet with no photos yet still offers the button.
    if (c.hojaEditable_()) {
        auto* foto = new QPushButton(QStringLiteral("Foto de la unidad"), padre);
        foto->setObjectName(QStringLiteral("fotoUnidadHoja"));
        foto->setProperty("tipo", QStringLiteral("contorno"));
        foto->setIcon(iconoMaterial(QStringLiteral("photo_camera"), AppTheme::actual().colores.primary, 18));
        // No la apaga `ocupado`: se puede empezar otra foto mientras una se envía.
        QObject::connect(foto, &QPushButton::clicked, padre,
                         [&c] { lanzar(c.subirFotoApertura(), QStringLiteral("Flota fotos hoja")); });
        columna->addWidget(foto, 0, Qt::AlignLeft);
    }
}

} // namespace nuvra
