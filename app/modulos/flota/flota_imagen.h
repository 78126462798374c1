#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Una foto de unidad o de hoja que no cargó: la línea de depuración y, una vez por dirección,
// el aviso de la consola. Las direcciones de estas fotos llevan su propio acceso en la
// consulta (se abren sin sesión) y la consola se exporta, así que se anotan sin consulta ni
// fragmento.
void logErrorImagenFlota(const QString& url, std::exception_ptr error) noexcept;

// El texto de un fallo sin la consulta de ninguna dirección que repita, para las líneas de
// depuración de estas fotos.
QString textoFalloSinConsultas(std::exception_ptr error);

// La dirección hasta antes de su "?" o "#".
QString direccionSinConsulta(const QString& url);

// La foto de una unidad en un marco 16:9 de esquinas redondas: entera, sobre gris claro, con
// la lupa abajo a la derecha. Es un botón (clic, espacio o Enter lo tocan). La que no carga
// deja la marca de imagen rota y va a la bitácora de fotos de la flota. Crece con el ancho
// hasta `kAnchoMaximo`.
class MarcoFotoUnidad : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kAnchoMaximo = 640;

    explicit MarcoFotoUnidad(QString url, QWidget* parent = nullptr);

    bool rota() const { return rota_; }
    bool cargada() const { return !foto_.isNull(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QCoro::Task<> cargar_();
    // La foto ya achicada al tope del marco.
    QCoro::Task<QImage> descargarFoto_(QString url);

    QString url_;
    QImage foto_;
    bool rota_ = false;
};

} // namespace nuvra
