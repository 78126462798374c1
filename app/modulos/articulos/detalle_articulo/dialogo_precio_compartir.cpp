// El diálogo del precio con que se comparte un artículo.
#include "core/formato/formato_moneda.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "modulos/articulos/detalle_articulo/detalle_articulo_controller.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Un toque fuera de la tarjeta no lo cierra: el precio escrito no se pierde por accidente.
class DialogoPrecioCompartir : public DialogoTarjeta {
public:
    DialogoPrecioCompartir(QWidget* ventana, double precioInicial)
        : DialogoTarjeta(ventana, 420) {
        setObjectName(QStringLiteral("dialogoPrecioCompartir"));
        const QString titulo = QStringLiteral("Precio para compartir");
        setAccessibleName(titulo);
        auto* encabezado = new QLabel(titulo, tarjeta());
        encabezado->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
        encabezado->setWordWrap(true);
        columna()->addWidget(encabezado);
        auto* aviso = new QLabel(QStringLiteral(u"Este precio solo se usará en el mensaje compartido. No modifica el "
                                                u"precio guardado en el sistema."),
                                 tarjeta());
        aviso->setWordWrap(true);
        columna()->addWidget(aviso);
        auto* etiqueta = new QLabel(QStringLiteral("Precio"), tarjeta());
        etiqueta->setProperty("estiloTexto", QStringLiteral("etiquetaMediana"));
        columna()->addWidget(etiqueta);
        auto* filaPrecio = new QHBoxLayout;
        filaPrecio->setSpacing(4);
        filaPrecio->addWidget(new QLabel(QStringLiteral("$"), tarjeta()));
        campo_ = new QLineEdit(QString::number(precioInicial, 'f', 2), tarjeta());
        campo_->setObjectName(QStringLiteral("campoPrecioCompartir"));
        campo_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        etiqueta->setBuddy(campo_);
        filaPrecio->addWidget(campo_, 1);
        columna()->addLayout(filaPrecio);
        iva_ = new QCheckBox(QStringLiteral("Agregar IVA (16%)"), tarjeta());
        iva_->setObjectName(QStringLiteral("casillaIvaCompartir"));
        columna()->addWidget(iva_);
        final_ = new QLabel(tarjeta());
        final_->setObjectName(QStringLiteral("textoPrecioFinalCompartir"));
        final_->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        columna()->addWidget(final_);
        auto* fila = new QHBoxLayout;
        fila->addStretch();
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), tarjeta());
        cancelar->setObjectName(QStringLiteral("cancelarPrecioCompartir"));
        cancelar->setProperty("tipo", QStringLiteral("texto"));
        cancelar->setAutoDefault(false);
        auto* usar = new QPushButton(QStringLiteral("Usar y compartir"), tarjeta());
        usar->setObjectName(QStringLiteral("usarPrecioCompartir"));
        usar->setProperty("tipo", QStringLiteral("lleno"));
        usar->setAutoDefault(false);
        fila->addWidget(cancelar);
        fila->addWidget(usar);
        columna()->addLayout(fila);
        connect(campo_, &QLineEdit::textChanged, this, [this] { pintarFinal_(); });
        connect(iva_, &QCheckBox::toggled, this, [this] { pintarFinal_(); });
        connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon(std::any()); });
        connect(usar, &QPushButton::clicked, this, [this] { usar_(); });
        pintarFinal_();
        QTimer::singleShot(0, campo_, [c = campo_] {
            c->setFocus();
            c->selectAll();
        });
    }

protected:
    void mousePressEvent(QMouseEvent*) override {}

private:
    void pintarFinal_() {
        const std::optional<double> monto = parsearMontoCapturado(campo_->text());
        const bool ver = iva_->isChecked() && monto && *monto > 0;
        final_->setText(ver ? QStringLiteral(u"Se compartirá: ") + formatoMoneda(precioFinalParaCompartir(true, *monto))
                            : QString());
        final_->setVisible(ver);
    }
    void usar_() {
        const std::optional<double> monto = parsearMontoCapturado(campo_->text());
        if (!monto || !(*monto > 0)) {
            AppSnackbar::banner(QStringLiteral(u"Validación"), QStringLiteral(u"Ingresa un precio válido mayor a 0"));
            return;
        }
        cerrarCon(std::any(precioFinalParaCompartir(iva_->isChecked(), *monto)));
    }

    QLineEdit* campo_ = nullptr;
    QCheckBox* iva_ = nullptr;
    QLabel* final_ = nullptr;
};

} // namespace

QCoro::Task<std::optional<double>> mostrarDialogoPrecioCompartir(double precioInicial) {
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoPrecioCompartir(ventana, precioInicial);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const auto* precio = std::any_cast<double>(&r)) co_return *precio;
    co_return std::nullopt;
}

} // namespace nuvra
