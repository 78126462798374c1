#include "core/theme/aplicador_tema.h"

#include "core/theme/app_theme.h"
#include "core/theme/estilo_nuvra.h"
#include "core/theme/fuentes.h"

#include <QApplication>
#include <QPointer>

namespace nuvra {

AplicadorTema::AplicadorTema(std::unique_ptr<ProveedorTemaSistema> proveedor, QObject* padre)
    : QObject(padre)
    , proveedor_(std::move(proveedor)) {
    if (!proveedor_) proveedor_ = std::make_unique<ProveedorTemaSistemaEscritorio>();
    connect(proveedor_.get(), &ProveedorTemaSistema::cambio, this, [this] {
        if (modo_ == ModoTema::system) ponerTema(proveedor_->oscuro());
    });
}

AplicadorTema::~AplicadorTema() = default;

void AplicadorTema::aplicar(ModoTema modo) {
    modo_ = modo;
    const bool oscuro = modo == ModoTema::dark || (modo == ModoTema::system && proveedor_->oscuro());
    ponerTema(oscuro);
}

void AplicadorTema::ponerTema(bool oscuro) {
    // Volver a poner la misma hoja repule todos los widgets: solo se hace si cambia algo.
    if (aplicado_ && oscuro == oscuro_) return;
    aplicado_ = true;
    oscuro_ = oscuro;
    const TemaApp tema = oscuro ? AppTheme::dark() : AppTheme::light();
    AppTheme::ponerActual(tema);

    CambioPaletaPropio propio;
    // La aplicación se queda con el estilo; si alguien pone otro, el nuestro muere con
    // el cambio y se vuelve a poner en el siguiente tema.
    static QPointer<EstiloNuvra> estilo;
    if (!estilo) {
        estilo = new EstiloNuvra;
        QApplication::setStyle(estilo);
    }
    QApplication::setPalette(tema.paleta());
    qApp->setStyleSheet(tema.hojaEstilo());
    // La letra del kit va después de la hoja: la primera hoja instala su estilo, y con él Qt
    // vuelve a poner la letra que el tema del sistema da a ciertas clases (en Windows, menús,
    // avisos, listas y descripciones emergentes), que gana a la de la aplicación. La de la
    // aplicación, puesta sin clase, las quita todas: cada clase lleva la del kit.
    QApplication::setFont(tema.fuente(RolTexto::cuerpoMediano));
    Q_EMIT temaCambiado();
}

} // namespace nuvra
