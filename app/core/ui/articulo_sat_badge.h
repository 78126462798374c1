#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La insignia de una línea con las claves SAT del artículo y sus descripciones. Un toque
// copia la clave de producto o servicio. Sin claves completas no ocupa lugar.
class ArticuloSatBadge : public QWidget {
    Q_OBJECT
public:
    ArticuloSatBadge(const QString& claveProdServ, const QString& claveUnidad, QWidget* parent = nullptr);

    void setClaves(const QString& claveProdServ, const QString& claveUnidad);
    std::optional<QString> texto() const;
    bool copiado() const { return copiado_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    void resolver_();
    void refrescar_();
    [[nodiscard]] QCoro::Task<> resolverTarea_(QString prodServ, QString unidad);

    QString prodServ_;
    QString unidad_;
    std::optional<QString> descripcionProdServ_;
    std::optional<QString> descripcionUnidad_;
    bool copiado_ = false;
    QTimer copiadoTimer_;
};

} // namespace nuvra
